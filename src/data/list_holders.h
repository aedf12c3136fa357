// Serialisable holders of whole tables, one field `list` each. Kept for the editor's import and
// export of tables; nothing in the game reads or writes them.
#pragma once

#include <vector>

#include "data/configuration.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

struct MilestoneDB {
  std::vector<Milestone> list;
};
KX_JSON_RECORD(MilestoneDB, list)

struct NoteSeri {
  std::vector<NoteData> list;
};
KX_JSON_RECORD(NoteSeri, list)

struct WalletDataBase {
  std::vector<WalletData> list;
};
KX_JSON_RECORD(WalletDataBase, list)

}  // namespace Kestrix
