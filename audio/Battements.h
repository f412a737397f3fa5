#pragma once
// Beats of the captured sound, found one hop at a time and locked to its attacks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "audio/PlacementPas.h"

namespace korvalen {

/// Beat tracking of a stream of samples, one hop at a time.
class DetecteurBattements {
public:
    /// 128 samples (11.6 ms at 11025 Hz) per hop, spectra of 512.
    static constexpr std::size_t PAS = 128;
    static constexpr std::size_t FENETRE = 512;

    explicit DetecteurBattements(double frequence);
    ~DetecteurBattements();
    DetecteurBattements(const DetecteurBattements&) = delete;
    DetecteurBattements& operator=(const DetecteurBattements&) = delete;

    /// How far under its recent peak the sound may be and still count as music.
    static constexpr float ECART_MUSIQUE_DB = 30.0f;
    /// How much an onset's block must rise over the quietest of the few blocks before it.
    static constexpr float MONTEE_ATTAQUE_DB = 3.0f;
    /// The onset detector re-arms this long after an attack: one attack per hit.
    static constexpr double REARMEMENT_ATTAQUE_MS = 100.0;
    /// How long music may go without such an onset: longer, and beats are no longer told.
    static constexpr double DUREE_SANS_ATTAQUE_S = 2.0;
    static constexpr float CHUTE_PIC_DB_PAR_SECONDE = 1.0f;
    static constexpr float CHUTE_RECENT_DB_PAR_SECONDE = 40.0f;

    /// Takes the next PAS samples; true when a beat is told while music plays: the tracker's as it
    /// is heard until the loop holds, then the loop's once the attacks around it are known.
    bool traiter(const float* pas);
    /// Whether the sound, at the last hop, was music rather than a pause's hiss or a room's noise.
    bool musique() const { return musique_; }
    /// Samples taken since the start.
    std::uint64_t position() const { return pas_ * PAS; }
    /// After a beat: where the next beat falls, in samples since the start, once the loop locked
    /// to the attacks holds the tempo.
    std::optional<double> prochainBattement() const { return dit_.prochain; }
    /// The beats' period, in samples (0 while not known).
    double periode() const { return dit_.periode; }
    /// Where the last beat lies, in samples since the start.
    double dernierBattement() const { return dit_.entendu; }

private:
    struct Aubio;
    std::unique_ptr<Aubio> a_;
    double pasParSeconde_;
    std::uint64_t pas_ = 0;
    std::uint64_t dernierePasAttaque_ = 0;
    float pic_ = -200.0f;     // the loudest hop lately, falling slowly
    float recent_ = -200.0f;  // the sound's level now, rising at once and falling fast
    std::array<float, 8> precedents_{};  // the last hops' levels (93 ms)
    std::array<float, 16> niveaux_{};    // the last hops' levels, newest at [pas_ % size], for the attacks' force
    bool musique_ = false;
    BoucleBattements boucle_;
    BattementDit dit_;  // the last beat told
};

}  // namespace korvalen
