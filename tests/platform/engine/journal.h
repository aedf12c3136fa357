// Test support for the engine: a component that writes every hook it receives into a shared
// journal ("name.Hook"), and can act from inside any hook, so a test reads the exact order in
// which the engine called things.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace kx::engine::testing {

struct Journal {
  std::vector<std::string> lines;

  void Note(std::string line) { lines.push_back(std::move(line)); }
  // The lines so far, leaving the journal empty.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
 public:
  // Called after the hook named `hook` ("Create", "Frame", ...) is noted.
  using Action = std::function<void(Recorder& self, std::string_view hook)>;

  Recorder(Journal& journal, std::string name, bool noteSteps = true)
      : journal_(journal), name_(std::move(name)), noteSteps_(noteSteps) {}

  Action action;
  int frames = 0;
  int fixedSteps = 0;

 protected:
  void OnCreate() override { Hook("Create"); }
  void OnEnable() override { Hook("Enable"); }
  void OnStart() override { Hook("Start"); }
  void OnFixedStep() override {
    ++fixedSteps;
    Hook("FixedStep", noteSteps_);
  }
  void OnFrame() override {
    ++frames;
    Hook("Frame", noteSteps_);
  }
  void OnDisable() override { Hook("Disable"); }
  void OnDestroy() override { Hook("Destroy"); }
  void OnFocus(bool hasFocus) override { Hook(hasFocus ? "Focus" : "Unfocus"); }
  void OnPause(bool paused) override { Hook(paused ? "Pause" : "Unpause"); }
  void OnQuit() override { Hook("Quit"); }

 private:
  void Hook(std::string_view hook, bool note = true) {
    if (note) journal_.Note(name_ + "." + std::string(hook));
    if (action) action(*this, hook);
  }

  Journal& journal_;
  std::string name_;
  bool noteSteps_;
};

// Notes the engine's system phases into the journal.
class SystemRecorder : public EngineSystem {
 public:
  explicit SystemRecorder(Journal& journal) : journal_(journal) {}
  void FixedStep(float) override { journal_.Note("system.FixedStep"); }
  void Frame(float) override { journal_.Note("system.Frame"); }
  void Draw() override { journal_.Note("system.Draw"); }

 private:
  Journal& journal_;
};

// A component with no behaviour of its own, for hosting routines and delayed calls.
class Host : public Component {};

}  // namespace kx::engine::testing
