#pragma once
// Where the chaser steps on the music's beats, in the sound's own time.

#include <array>
#include <cstddef>
#include <optional>

namespace korvalen {

/// A beat to step on, in sample positions: where it lies, and where the next one will once the
/// tempo is known, with the beats' period (0 while not known).
struct BattementDit {
    double entendu = 0;
    std::optional<double> prochain;
    double periode = 0;
};

/// Locks the beats to the music's attacks: the beat tracker's line starts the loop, then each beat
/// takes the nearest attack within a quarter period (a phase-locked loop). Differences that grow
/// beat after beat are a new tempo: the loop takes its period and the newest attack's phase. Beats
/// with no attack near them while attacks come are another song: the loop lets go and the tracker
/// starts it again. A steady tracker line at half or double the period, or one whose beats fall on
/// stronger attacks than the loop's, takes over. Positions are sample numbers; the caller tells
/// the attacks and the tracker's beats as they are found and the sound's progress.
class BoucleBattements {
public:
    /// Share of the error a beat corrects in the phase, and in the period.
    static constexpr double GAIN_PHASE = 0.5;
    static constexpr double GAIN_PERIODE = 0.25;
    /// How far from the straight line through the tracker's last beats any of them may lie, as a
    /// share of the period, for them to make a line.
    static constexpr double ECART_LIGNE = 0.05;
    /// Errors past this share of the period, growing the same way over three beats: a new tempo.
    static constexpr double ECART_TEMPO = 0.03;
    /// How far from the loop's period a new tempo heard past the loop's window may lie, as a share.
    static constexpr double ECART_NOUVEAU_TEMPO = 0.2;
    /// Beats in a row with no attack near them, while attacks come, before the loop lets go.
    static constexpr int BATTEMENTS_PERDUS = 3;
    /// A clear attack rises at least this share of the strongest one lately.
    static constexpr float PART_FORCE_NETTE = 0.45f;
    /// How far the attacks of a line may lie from it, in seconds.
    static constexpr double JEU_LIGNE_S = 0.02;
    /// How long after it sounds an attack is known (the onset detector's own delay, and a margin).
    static constexpr double RETARD_ATTAQUE_S = 0.07;

    explicit BoucleBattements(double frequence) : frequence_(frequence) {}

    /// A clear attack at `position`, `force` dB over the sound just before it.
    void attaque(double position, float force);
    /// A beat of the tracker at `position`.
    void battementSuiveur(double position);
    /// The sound has reached `maintenant`: the beat to step on, if one is settled now.
    std::optional<BattementDit> avancer(double maintenant);
    /// The music stopped: the loop lets go and the tracker's next beats start it again.
    void oublier();
    /// Whether the loop holds a tempo and a phase.
    bool verrouillee() const { return verrouillee_; }
    /// The loop's period, in samples (0 while it holds none).
    double periode() const { return verrouillee_ ? periode_ : 0; }

private:
    struct Attaque {
        double position = 0;
        float force = 0;
    };
    struct Ligne {
        double dernier = 0;  // the line's place of the newest beat
        double periode = 0;
    };
    /// The straight line through the tracker's last `n` beats, if they all lie near it.
    std::optional<Ligne> ligneSuiveur(std::size_t n) const;
    /// The line of the newest clear attacks at a period near `reference`, if they make one.
    std::optional<Ligne> ligneAttaques(double reference) const;
    /// How much a clear attack rises at least.
    float seuilNette() const;
    /// The clear attack (any attack with `toutes`) nearest `position` within `fenetre`, if any.
    const Attaque* plusProche(double position, double fenetre, bool toutes = false) const;
    /// A line of attacks from `tenue` (the loop's last held attack, or its place for a beat missed
    /// since) at a new period near the loop's.
    std::optional<Ligne> ligneNouveauTempo(double tenue) const;
    /// The force of the attacks nearest to `n` beats of a line ending at `dernier`.
    float forceLigne(double dernier, double periode, int n) const;
    void verrouiller(double battement, double periode, double maintenant);
    void lacher();

    double frequence_;
    std::array<double, 8> suiveur_{};  // the tracker's last beats, newest at [n - 1]
    std::size_t nbSuiveur_ = 0;
    std::array<Attaque, 32> attaques_{};
    std::size_t nbAttaques_ = 0;
    std::size_t attaquesVues_ = 0;  // the attacks counted when a line of them was last looked for
    std::optional<double> suiveurNeuf_;  // a tracker beat not yet told
    bool verrouillee_ = false;
    double periode_ = 0;
    double prochain_ = 0;                 // the loop's next beat, not yet settled
    double reference_ = 0;                // the period of the loop let go, for the attacks' line
    struct Prise {
        double attaque, battement, periode;  // a beat's attack, the loop's place for it, its period then
    };
    std::array<Prise, 3> prises_{};  // the last beats in a row that had an attack, oldest first
    int nbEcarts_ = 0;
    int perdus_ = 0;
    double derniereTenue_ = 0;  // the last attack a beat of the loop took
    std::array<double, BATTEMENTS_PERDUS> manques_{};  // the loop's places of the beats missed since, oldest first
    int nbManques_ = 0;
};

/// Decides the chaser's steps on the beats: a step on the predicted beat when the tempo is known,
/// at once for a beat heard otherwise, and never two for one beat. Every position is a sample
/// number of the capture ring; the caller passes the sound's present as such a position, so that
/// the decisions never depend on when the sound was read.
class PlacementPas {
public:
    /// `avance`: how many samples before its beat's sound a placed step is due (the way to the port).
    explicit PlacementPas(double avance = 0) : avance_(avance) {}

    /// A beat heard at `entendu`, with the next beat's place `prochain` when the beats lie on a line,
    /// and their period. True when the chaser steps now: no step stood for this beat yet.
    bool battement(double entendu, std::optional<double> prochain, double periode);
    /// The position from which the placed step is due, if one waits.
    std::optional<double> echeance() const;
    /// The sound has reached `maintenant`: true when the placed step falls due (it is then done).
    bool echu(double maintenant);
    /// The position of the last beat heard, if any since the last oublier().
    std::optional<double> dernierBattement() const { return dernierEntendu_; }
    /// The music stopped or the run ended: no step waits, and the next beat steps as it is heard.
    void oublier();

private:
    /// Whether a step already stands for a beat at `position`.
    bool dejaPasse(double position) const;

    double avance_;
    double periode_ = 0;
    std::optional<double> dernierPas_;       // the beat the last step stood for
    std::optional<double> prevu_;            // the beat the waiting step stands for
    std::optional<double> dernierEntendu_;
};

}  // namespace korvalen
