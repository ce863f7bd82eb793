/*
 * Shares text by copying it to a clipboard and reports the outcome as a log line and a toast.
 * Share() goes through ShowToast(), which counts the toast and, unless headless, stamps it with
 * real time for CurrentToast() to judge.
 */
#include "platform/services/ShareService.h"

#include <utility>

#include "platform/runtime/Engine.h"

namespace vt {

LocalShareService::LocalShareService(Engine& engine, bool headless) : engine_(engine), headless_(headless) {}

void LocalShareService::Share(std::string_view text) {
    const std::string copy(text);
    // With no clipboard installed the text is kept in memory, and the comma expression makes that
    // count as success.
    const bool copied = clipboard_ ? clipboard_(copy) : (clipboardText_ = copy, true);
    if (!copied) {
        engine_.GetLog().Write("share: could not put the text on the clipboard");
        ShowToast("Could not copy to clipboard");
        return;
    }
    engine_.GetLog().Write("share: copied to clipboard: " + copy);
    ShowToast("Copied to clipboard");
}

void LocalShareService::ShowToast(std::string_view text) {
    ++toastCount_;
    lastToast_ = std::string(text);
    engine_.GetLog().Write("toast: " + lastToast_);
    if (!headless_) shown_ = Toast{lastToast_, engine_.GetTime().RealTime()};
}

std::optional<LocalShareService::Toast> LocalShareService::CurrentToast() const {
    // Nothing clears an old toast; its age is tested on each call. One shown at 10.0 is returned
    // until just before 12.0.
    if (!shown_ || engine_.GetTime().RealTime() - shown_->shownAt >= kToastSeconds) return std::nullopt;
    return shown_;
}

}  // namespace vt
