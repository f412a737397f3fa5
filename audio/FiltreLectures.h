#pragma once
// Which of the reader's findings are worth a post to the run: those that may change a lamp.

#include <chrono>
#include <mutex>
#include <optional>

#include "audio/LecteurSon.h"
#include "engine/Variables.h"

namespace korvalen {

/// Tells, on the reader's thread, whether a finding is posted to the run: a beat, the music's end,
/// the device's silence, levels that switch an output of the current mode (a bar crossing one of
/// its thresholds) or that change a lamp's level when the lamps show levels; other levels only for
/// the bars on screen, at most once every ECRAN. The run tells what it shows after each step.
class FiltreLectures {
public:
    using Horloge = std::chrono::steady_clock;
    /// The bars on screen need no more than 60 pictures a second.
    static constexpr std::chrono::microseconds ECRAN{16667};

    /// On the run's thread, after a step: the mode, the live buttons as sampled, and whether the
    /// lamps show levels.
    void regler(const Variables& v, bool niveauxLampes);
    /// On the reader's thread: whether `l`, found at `maintenant`, is to be posted.
    bool aPoster(const LectureSon& l, Horloge::time_point maintenant);

private:
    std::mutex m_;
    std::optional<Variables> etat_;  // names and paths left out: the comparison needs none
    bool niveauxLampes_ = false;
    // The reader's own.
    std::optional<std::array<float, NB_BARRES>> poste_;  // the levels last posted
    Horloge::time_point quand_{};
};

}  // namespace korvalen
