#pragma once
// A behaviour that writes every moment it gets, as "name:Moment", into a shared journal.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace oak::test {

using Journal = std::vector<std::string>;

class Recorder : public Behaviour {
 public:
  Recorder(Journal& journal, std::string name) : journal_(journal) { SetName(std::move(name)); }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    Run(onStart);
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    Run(onUpdate);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) { journal_.push_back(name() + ":" + what); }

  // Hooks the tests set to act from inside a moment.
  std::function<void(Recorder&)> onStart;
  std::function<void(Recorder&)> onUpdate;

 private:
  void Run(const std::function<void(Recorder&)>& hook) {
    if (hook) hook(*this);
  }
  Journal& journal_;
};

}  // namespace oak::test
