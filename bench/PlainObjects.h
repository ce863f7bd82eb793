#pragma once

#include <memory>

namespace bench {

// The baseline for the engine's update pass: objects whose Update is a virtual call the
// compiler cannot see through (the class lives in another file), as a game's components are to
// the engine.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

std::unique_ptr<PlainBase> MakePlainSpinner();

}  // namespace bench
