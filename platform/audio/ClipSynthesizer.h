#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vt {

class AudioClips;

// Makes the samples of the library's clips on threads of its own, so that the first frame need
// not wait for them. The short clips (engine, horns, chimes: what a screen plays in its first
// seconds) are made at once, shortest first. A long clip — the music loops, a third of a second
// of work each and most of the synthesis's memory — is made only once something wants it (a
// source that plays it, Want): a run plays one mode's music, not all three. No more than
// `threads` clips are made at a time, which bounds the memory taken beside the game.
//
// A clip is silent until its samples are handed over; a looping source that started before then
// is heard from where it has got to, as the sound output follows the source's own clock.
class ClipSynthesizer {
public:
    // Clips longer than this wait to be wanted.
    static constexpr double kMadeWhenWantedSeconds = 20.0;

    // Starts at once. `threads` 0 picks from the machine: one worker beside the frame, two where
    // there are cores to spare.
    explicit ClipSynthesizer(AudioClips& clips, unsigned threads = 0);
    // Finishes the clip each worker is making and drops the rest.
    ~ClipSynthesizer();
    ClipSynthesizer(const ClipSynthesizer&) = delete;
    ClipSynthesizer& operator=(const ClipSynthesizer&) = delete;

    // Asks for a clip's samples now (from any thread; asking again, or for a clip already made,
    // or for one that is not in the library, does nothing).
    void Want(std::string_view name);
    // On the thread that runs the frames: gives the library the clips finished since the last
    // call. Returns how many clips are still to come (the long ones nobody wanted count).
    std::size_t Pump();
    // Wants every clip, waits for them all and hands them over.
    void Finish();

    // A line for every clip whose name matched no recipe (it plays a soft chime); the caller
    // logs them as it logs the clip list's problems.
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    struct Job {
        std::string name;
        double length = 0.0;
        bool wanted = false;  // under mutex_
        bool taken = false;   // under mutex_
    };
    struct Made {
        std::string name;
        std::shared_ptr<const std::vector<std::int16_t>> samples;
    };

    void Work(std::stop_token stop);
    // The job to make next, under mutex_: a wanted one first, then the shortest. Null if none.
    Job* NextJob();

    AudioClips& clips_;
    std::vector<std::string> notes_;
    std::size_t remaining_ = 0;  // not yet handed over; the frame thread's

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<Job> jobs_;  // shortest first
    std::size_t taken_ = 0;
    std::vector<Made> made_;  // finished, not yet handed over
    std::vector<std::jthread> workers_;
};

}  // namespace vt
