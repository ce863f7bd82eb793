#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vt {

class Engine;

// The platform's share sheet and its short on-screen notes ("toasts"). Frame thread only.
class ShareService {
public:
    virtual ~ShareService() = default;

    // Offers the text to other apps.
    virtual void Share(std::string_view text) = 0;
    virtual void ShowToast(std::string_view text) = 0;
};

// No share sheet on the desktop: sharing puts the text on the clipboard and says so with a toast.
// Toasts are drawn by the window from CurrentToast(); a newer one replaces the one showing.
//
// Headless, nothing is drawn, so CurrentToast() stays empty; every toast still writes a log line
// and counts in ToastCount()/LastToast(), which is what tests and the script runner check.
class LocalShareService final : public ShareService {
public:
    // True when the text is on the clipboard (SDL's, once the window installs it).
    using Clipboard = std::function<bool(const std::string& text)>;

    struct Toast {
        std::string text;
        double shownAt = 0.0;  // engine real time
    };

    static constexpr double kToastSeconds = 2.0;

    LocalShareService(Engine& engine, bool headless);

    void Share(std::string_view text) override;
    void ShowToast(std::string_view text) override;

    // Empty: back to the in-memory clipboard.
    void SetClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }
    // The in-memory clipboard's text.
    const std::string& ClipboardText() const { return clipboardText_; }

    bool IsHeadless() const { return headless_; }
    // The toast to draw now, while it lasts (real time, so a paused game still shows it).
    std::optional<Toast> CurrentToast() const;
    int ToastCount() const { return toastCount_; }
    const std::string& LastToast() const { return lastToast_; }

private:
    Engine& engine_;
    bool headless_;
    Clipboard clipboard_;
    std::string clipboardText_;
    std::optional<Toast> shown_;
    int toastCount_ = 0;
    std::string lastToast_;
};

}  // namespace vt
