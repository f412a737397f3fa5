#pragma once
// The last few hundred milliseconds of captured sound, for measurements that look further back
// than one capture.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace korvalen {

/// When a block of sound came: how many samples the ring held once it was in, and the moment
/// (steady clock) the capture handed it over. Every part takes the sound's time from these.
struct EstampilleSon {
    std::uint64_t total = 0;
    std::chrono::steady_clock::time_point instant{};
    /// Counts the stamps of the ring from 1; 0 for none.
    std::uint64_t numero = 0;
};

/// Ring of the newest samples at the capture rate, as floats in -1..1. One writer, the capture
/// layer's callback, publishes without a lock or a system call; the readers (the window's thread,
/// the analysis and the beat tracker) copy, then check that what they copied was not overwritten
/// meanwhile.
class AnneauSon {
    // The writer is a real-time callback: no atomic here may fall back to a lock.
    static_assert(std::atomic<float>::is_always_lock_free);
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    static_assert(std::atomic<bool>::is_always_lock_free);
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);

public:
    /// 8192 samples: 743 ms at 11025 Hz.
    explicit AnneauSon(std::size_t capacite = 8192);

    /// Adds samples; never waits, allocates nothing, makes no system call. A second writer while one
    /// writes drops its samples rather than mixing them in.
    void ecrire(const float* echantillons, std::size_t n);
    /// Copies the newest `n` samples, oldest first, into `dest`; zeros stand for samples the ring
    /// never held. Returns the number of samples written since the start.
    std::uint64_t copierDerniers(float* dest, std::size_t n) const;
    /// Copies the `n` samples that end just before sample number `fin` (counted from the start),
    /// oldest first; zeros stand for samples not held (before the start, or already overwritten).
    void copierAvant(std::uint64_t fin, float* dest, std::size_t n) const;
    /// The oldest sample still held, counted from the start.
    std::uint64_t plusAncien() const;
    /// Samples written since the start.
    std::uint64_t total() const { return total_.load(std::memory_order_acquire); }
    /// Where the analysis' reader stands: the samples it has read or skipped since the start.
    std::uint64_t lu() const { return lu_.load(std::memory_order_acquire); }
    void marquerLu(std::uint64_t position) { lu_.store(position, std::memory_order_release); }
    /// Forgets the sound: a new run does not measure the last one.
    void vider() { debut_.store(total(), std::memory_order_release); }

    /// The capture's callback, once a block is in: the ring's total now came at `instant`. Wakes
    /// the readers whose wait it ends. No lock, no allocation; the one system call is the wake of
    /// a reader that sleeps (a futex wake, which never blocks).
    void estampiller(std::chrono::steady_clock::time_point instant);
    /// ecrire() then estampiller(): a block that came at `instant`.
    void livrer(const float* echantillons, std::size_t n, std::chrono::steady_clock::time_point instant) {
        ecrire(echantillons, n);
        estampiller(instant);
    }
    /// The newest stamp; numero 0 when none was made.
    EstampilleSon derniereEstampille() const;

    /// Who waits for the sound: each has its own wake, so that one's wait never ends another's.
    enum class Attente { Analyse, Tick };
    /// Until the ring holds `seuil` samples, or until `limite`, or until reveiller(): true when the
    /// ring holds them. The waiter sleeps without looking at the clock meanwhile.
    bool attendre(Attente qui, std::uint64_t seuil, std::chrono::steady_clock::time_point limite);
    /// Ends the wait of `qui` now (a reader asked to end).
    void reveiller(Attente qui);

private:
    /// Copies samples [de, de + n) as far as they are held; false when the writer overwrote some
    /// of them during the copy (those are zeros then).
    bool copier(std::uint64_t de, float* dest, std::size_t n) const;

    /// One waiter: the total it waits for (none: UINT64_MAX) and the word its futex sleeps on.
    struct Reveil {
        std::atomic<std::uint64_t> seuil{UINT64_MAX};
        std::atomic<std::uint32_t> mot{0};
    };
    static constexpr std::size_t NB_ESTAMPILLES = 16;
    /// A stamp under a sequence lock: the writer never waits, a reader retries a torn read.
    struct Case {
        std::atomic<std::uint64_t> sequence{0};  // odd while written
        std::atomic<std::uint64_t> total{0};
        std::atomic<std::int64_t> instant{0};  // steady clock, in its own ticks
    };

    std::array<Reveil, 2> reveils_{};
    std::array<Case, NB_ESTAMPILLES> estampilles_{};
    std::atomic<std::uint64_t> nbEstampilles_{0};

    std::size_t capacite_;
    std::unique_ptr<std::atomic<float>[]> echantillons_;
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> enCours_{0};  // the end of the write under way, or total_
    std::atomic<std::uint64_t> debut_{0};  // first sample held since the last vider()
    std::atomic<std::uint64_t> lu_{0};
    std::atomic<bool> ecriture_{false};  // a write is under way: a second writer drops its samples
};

}  // namespace korvalen
