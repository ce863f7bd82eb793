/*
 * Synthesizes clips on worker threads and hands the samples to the library on the caller's thread.
 * The constructor makes one job per clip, workers pick jobs and leave results in made_, and Pump
 * moves those into the library, which the workers themselves do not touch. The job flags, taken_
 * and made_ are shared under mutex_; names, lengths and order in jobs_ stay fixed once the workers
 * run.
 */
#include "platform/audio/ClipSynthesizer.h"

#include <algorithm>
#include <utility>

#include <malloc.h>

#include "platform/audio/AudioClips.h"
#include "platform/audio/Synth.h"

namespace vt {

namespace {

unsigned WorkersFor(unsigned asked, std::size_t jobs) {
    unsigned count = asked;
    if (count == 0) {
        // Leave the frame (and a software renderer's own threads) most of the machine.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        count = cores >= 8 ? 2u : 1u;
    }
    // Never more workers than jobs, but one even for an empty library: it finds taken_ equal to
    // the job count, 0 and 0, and returns at once.
    return static_cast<unsigned>(std::min<std::size_t>(count, std::max<std::size_t>(jobs, 1)));
}

}  // namespace

ClipSynthesizer::ClipSynthesizer(AudioClips& clips, unsigned threads) : clips_(clips) {
    for (const std::string& name : clips.Names()) {
        if (RecipeFor(name) == SoundRecipe::Neutral)
            notes_.push_back("audio: no recipe for clip \"" + name + "\"; it plays a soft chime");
        const double length = clips.Find(name)->length;
        jobs_.push_back({name, length, length <= kMadeWhenWantedSeconds, false});
    }
    std::stable_sort(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return a.length < b.length; });
    remaining_ = jobs_.size();
    const unsigned count = WorkersFor(threads, jobs_.size());
    // Starting the workers comes last, because they read jobs_ from their first moment and the
    // lines above fill and sort it without the lock.
    for (unsigned w = 0; w < count; ++w) workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

ClipSynthesizer::~ClipSynthesizer() {
    // All are asked to stop before the first join, so they wind down side by side.
    for (std::jthread& worker : workers_) worker.request_stop();
    workers_.clear();  // joins; the wait below wakes on the stop request
}

ClipSynthesizer::Job* ClipSynthesizer::NextJob() {
    Job* next = nullptr;
    for (Job& job : jobs_) {
        if (job.taken || !job.wanted) continue;
        // Asked-for long clips go before what is merely made ahead; among equals, the shortest.
        if (!next || (job.length > kMadeWhenWantedSeconds && next->length <= kMadeWhenWantedSeconds)) next = &job;
        // The list is sorted, so the first long wanted job is also the shortest of them. With 0.8,
        // 30 and 64 seconds all wanted, 30 is returned.
        if (next->length > kMadeWhenWantedSeconds) break;
    }
    return next;
}

void ClipSynthesizer::Work(std::stop_token stop) {
    for (;;) {
        std::string name;
        double length = 0.0;
        {
            std::unique_lock lock(mutex_);
            Job* job = nullptr;
            // The predicate leaves its find in job with the lock still held, so two workers cannot
            // take the same one. While only unwanted long clips remain, the worker sleeps here.
            wake_.wait(lock, stop, [&] { return (job = NextJob()) != nullptr || taken_ == jobs_.size(); });
            if (stop.stop_requested() || !job) return;
            job->taken = true;
            ++taken_;
            name = job->name;
            length = job->length;
        }
        // Every clip comes out the same whichever thread made it and whenever.
        auto samples = std::make_shared<const std::vector<std::int16_t>>(
            Synthesize(RecipeFor(name), length, SeedFor(name)));
        // A music loop's working buffers are tens of megabytes the game will not use again.
        if (length > kMadeWhenWantedSeconds) malloc_trim(0);
        std::lock_guard lock(mutex_);
        made_.push_back({std::move(name), std::move(samples)});
    }
}

void ClipSynthesizer::Want(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.name == name; });
        if (it == jobs_.end() || it->wanted) return;
        it->wanted = true;
    }
    wake_.notify_one();
}

std::size_t ClipSynthesizer::Pump() {
    std::vector<Made> ready;
    {
        // Swapping the list out keeps the lock brief, so workers are not held up while the library
        // takes the samples.
        std::lock_guard lock(mutex_);
        ready.swap(made_);
    }
    for (Made& m : ready) {
        clips_.SetSamples(m.name, std::move(m.samples), kSynthSampleRate);
        --remaining_;
    }
    return remaining_;
}

void ClipSynthesizer::Finish() {
    {
        std::lock_guard lock(mutex_);
        for (Job& job : jobs_) job.wanted = true;
    }
    wake_.notify_all();
    // A worker returns only when no job is left to take and its own is in made_, so after the
    // joins the last Pump misses nothing.
    for (std::jthread& worker : workers_)
        if (worker.joinable()) worker.join();
    Pump();
}

}  // namespace vt
