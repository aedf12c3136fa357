// The game's meshes by name and id: registered once, replaced in place, refused when they
// cannot be drawn (keeping what the name had), and ids that the library never gave find nothing.
#include "platform/render/mesh_library.h"

#include <gtest/gtest.h>

namespace kx::render {
namespace {

// Builds the smallest mesh the library accepts: a normal and a texture coordinate for each of the
// three positions, and one full index triple. The order 0, 2, 1 matches the normals: the edge to
// position 2 crossed with the edge to position 1 gives (0, 1, 0).
MeshData Triangle() {
  MeshData mesh;
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh.normals.assign(3, {0, 1, 0});
  mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
  mesh.indices = {0, 2, 1};
  return mesh;
}

TEST(MeshLibrary, GivesEachNameOneIdAndReplacingKeepsIt) {
  MeshLibrary library;
  EXPECT_FALSE(library.Find("note").valid());
  const MeshId note = library.Add("note", Triangle());
  const MeshId coin = library.Add("coin", Triangle());
  ASSERT_TRUE(note.valid());
  EXPECT_NE(note, coin);
  EXPECT_EQ(library.Find("note"), note);
  // Read after both names are in, so a later rise can come only from the replacement.
  const std::uint64_t before = library.version();

  // Differs from the stored mesh in this flag alone, so reading it back through the old id proves
  // the data was swapped.
  MeshData open = Triangle();
  open.closed = false;
  EXPECT_EQ(library.Add("note", open), note);
  EXPECT_GT(library.version(), before) << "the renderer must upload the new data";
  EXPECT_EQ(library.size(), 2u);
  ASSERT_NE(library.Get(note), nullptr);
  EXPECT_FALSE(library.Get(note)->closed);
  EXPECT_EQ(library.Get(MeshId{}), nullptr);
  EXPECT_EQ(library.Get(MeshId{3}), nullptr) << "an id it never gave";
}

TEST(MeshLibrary, RefusesDataThatCannotBeDrawnAndKeepsWhatTheNameHad) {
  struct Case {
    const char* what;
    void (*spoil)(MeshData&);
    const char* says;
  };
  // Each case breaks one rule of a good triangle, so the message can be tied to it. Three
  // positions allow indices 0 to 2, which makes 3 the first bad one; a fourth index leaves a
  // triple incomplete.
  const Case cases[] = {
      {"a normal short", [](MeshData& m) { m.normals.pop_back(); }, "2 normals"},
      {"no texture coordinates", [](MeshData& m) { m.uvs.clear(); }, "0 texture"},
      {"no triangle", [](MeshData& m) { m.indices.clear(); }, "no triangle"},
      {"a broken triangle", [](MeshData& m) { m.indices.push_back(0); }, "4 indices"},
      {"an index past the end", [](MeshData& m) { m.indices[1] = 3; }, "position 3 of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshLibrary library;
    const MeshId kept = library.Add("note", Triangle());
    const std::uint64_t version = library.version();
    MeshData bad = Triangle();
    c.spoil(bad);
    std::string error;
    EXPECT_FALSE(library.Add("note", bad, &error).valid());
    EXPECT_NE(error.find("\"note\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(library.Find("note"), kept);
    // Two of the cases leave 0 or 4 indices in the bad mesh, so 3 here means the first mesh
    // survived.
    EXPECT_EQ(library.Get(kept)->indices.size(), 3u);
    EXPECT_EQ(library.version(), version);
    // With no earlier mesh to keep, a refused name must stay unknown. The error argument may be
    // left out.
    EXPECT_FALSE(library.Add("other", bad).valid());
    EXPECT_FALSE(library.Find("other").valid());
  }
}

}  // namespace
}  // namespace kx::render
