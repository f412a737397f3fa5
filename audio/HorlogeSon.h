#pragma once
// The sound's own time during one opening of the card, from the capture's stamps.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "audio/AnneauSon.h"
#include "audio/IAudio.h"

namespace korvalen {

/// Where the sound stands now, as a sample position of the capture ring, and when a position
/// arrives. Made afresh at each opening of the card; it follows the stamps the capture made since.
/// Each block comes later than its sound by a delay of its own (the device, the server, the
/// thread's wake): the earliest stamps of the last few seconds tell the truest time, so that a late
/// block never pulls the clock, and a device running slow or fast is followed within that window.
class HorlogeSon {
public:
    using Horloge = std::function<std::chrono::steady_clock::time_point()>;
    /// How far back the earliest stamp counts. A device 50 ppm off drifts 0.1 ms in it.
    static constexpr std::chrono::milliseconds FENETRE{2000};
    /// A device that hands over nothing for longer than this stalled: its sound goes on from the
    /// block that comes next. Blocks come every 85 ms at most.
    static constexpr std::chrono::milliseconds REPRISE{250};

    /// A clock from now on: the stamps `source` made before are another opening's and never
    /// count. Without a source only noter() feeds it.
    explicit HorlogeSon(const AnneauSon* source = nullptr, double frequence = FREQUENCE_CAPTURE,
                        Horloge horloge = std::chrono::steady_clock::now);

    /// A stamp; one older than the newest noted (a notice that came late) changes nothing.
    void noter(const EstampilleSon& e);
    /// The sample arriving now; nothing before the first stamp of this opening.
    std::optional<double> maintenant() const;
    /// When sample `position` arrives (or arrived).
    std::optional<std::chrono::steady_clock::time_point> arrivee(double position) const;
    /// How long until sample `position` arrives (negative: it is there).
    std::optional<std::chrono::steady_clock::duration> dans(double position) const;

private:
    /// Takes the source's newest stamp, if it is new.
    void relever() const;
    void prendre(std::uint64_t total, std::chrono::steady_clock::time_point instant) const;

    const AnneauSon* source_;
    double frequence_;
    Horloge horloge_;
    mutable std::uint64_t numero_ = 0;  // the newest stamp taken
    mutable std::optional<std::chrono::steady_clock::time_point> dernierInstant_;
    /// The stamps of the window as the moment their sample 0 would have come, earliest first and
    /// each later one both later in time and later in that moment (the candidates for the earliest).
    struct Origine {
        std::chrono::steady_clock::time_point instant;
        double origine;  // seconds of the steady clock
    };
    mutable std::deque<Origine> origines_;
};

}  // namespace korvalen
