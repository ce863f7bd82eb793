#pragma once

// The "Loading" message a video button shows while its rewarded video is asked for: the dots
// cycle every three frames, "Video Not Found!" at the 37th in case no video opened, and the text
// clears at the 50th. Only a shown text is written, so a panel closed meanwhile stays as it was.

#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace vt {

class Component;
class Text;

// What the message reads at step `count` (from 1), or null where it is left as it is.
const char* LoadingDotsAt(int count);

// The whole message, one step a frame. With `stopAllAtEnd` it ends by stopping every routine of
// `owner`: the level lists' version does, so a match screen still waiting is called off with it.
Routine LoadingDots(Handle<Text> text, Component& owner, bool stopAllAtEnd);

}  // namespace vt
