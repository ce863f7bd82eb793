#include "platform/render/Screenshot.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace vt {

namespace fs = std::filesystem;

namespace {

std::string Reason(int code) { return std::strerror(code); }

// Every byte written, or false with errno kept from the call that failed.
bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Into an existing thing that is not a plain file (a device, a pipe): there is nothing to put a
// new file beside and rename, so the bytes go straight in, and every step is checked.
bool WriteInPlace(const fs::path& file, const std::vector<unsigned char>& png, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the screenshot " + file.string() + ": " + Reason(errno);
        return false;
    }
    if (!WriteAll(fd, png)) {
        const int code = errno;
        ::close(fd);
        error = "cannot write the screenshot " + file.string() + ": " + Reason(code);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot write the screenshot " + file.string() + ": " + Reason(errno);
        return false;
    }
    return true;
}

// A file of its own beside the target, named so that it cannot be one the player keeps; it gets
// the usual permissions (the umask's), unlike a mkstemp file.
int CreateBeside(const fs::path& target, fs::path& made) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder / (stem + "-" + std::to_string(attempt) + ".part");
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The whole PNG in a file beside the target, synced, then renamed over it: a failure at any step
// leaves the target as it was (absent, or the old picture) and removes the partial file.
bool WriteAndRename(const fs::path& target, const std::vector<unsigned char>& png, std::string& error) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path part;
    const int fd = CreateBeside(target, part);
    if (fd < 0) {
        error = "cannot write the screenshot " + target.string() + ": cannot create a file in " + folder.string() + ": " +
                Reason(errno);
        return false;
    }
    auto fail = [&](const std::string& what, int code) {
        ::unlink(part.c_str());
        error = "cannot write the screenshot " + target.string() + ": " + what + Reason(code);
        return false;
    };
    // fsync is where a filesystem that delays its writes reports that they did not fit.
    if (!WriteAll(fd, png) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return fail("", code);
    }
    if (::close(fd) != 0) return fail("", errno);
    if (::rename(part.c_str(), target.c_str()) != 0) return fail("cannot put it in place: ", errno);
    return true;
}

}  // namespace

Picture ReadFramebuffer(int width, int height) {
    Picture image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL counts rows from the bottom; pictures from the top.
    image.rgb.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgb[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    return image;
}

bool SavePng(const Picture& image, const fs::path& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        error = "no picture to save";
        return false;
    }
    if (file.empty() || !file.has_filename()) {
        error = "cannot write the screenshot \"" + file.string() + "\": that names no file";
        return false;
    }
    // Encoded in memory first: stb's own file writer does not check its writes.
    std::vector<unsigned char> png;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<unsigned char>*>(context);
        const auto* from = static_cast<const unsigned char*>(data);
        bytes->insert(bytes->end(), from, from + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 3, image.rgb.data(), image.width * 3) ||
        png.empty()) {
        error = "cannot encode the screenshot " + file.string() + " as a PNG";
        return false;
    }
    // The folder is the player's to make: a mistyped one is reported, not created.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write the screenshot " + file.string() + ": it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) return WriteInPlace(file, png, error);
    }
    // A link to a picture keeps being a link: the new picture replaces the file it points to.
    fs::path target = file;
    std::error_code ec;
    if (fs::is_symlink(file, ec)) {
        const fs::path resolved = fs::weakly_canonical(file, ec);
        if (!ec) target = resolved;
    }
    return WriteAndRename(target, png, error);
}

}  // namespace vt
