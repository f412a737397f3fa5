/*
 * Turns the beats the analysis reports into step signals. Each heard beat goes to the placement,
 * which may call for a step at once; armer() then sets a single-shot precise timer for the
 * placement's next deadline, turned from sound samples into wall time by the sound clock. When the
 * timer fires, echu() checks the deadline against the clock and either sets the timer again or
 * lets the placement decide the step. oublier() clears the placement and stops the timer, and
 * nouveauFlux() rebuilds the clock.
 */
#include "run/PasAuBattement.h"

#include <algorithm>

#include "audio/AnneauSon.h"

namespace korvalen {

PasAuBattement::PasAuBattement(const AnneauSon& son, double avance, QObject* parent)
    : QObject(parent), son_(son), horloge_(&son), placement_(avance) {
    prevu_.setSingleShot(true);
    prevu_.setTimerType(Qt::PreciseTimer);
    connect(&prevu_, &QTimer::timeout, this, &PasAuBattement::echu);
}

void PasAuBattement::nouveauFlux() { horloge_ = HorlogeSon(&son_); }

void PasAuBattement::oublier() {
    placement_.oublier();
    prevu_.stop();
}

bool PasAuBattement::recents(std::chrono::milliseconds attente) const {
    const std::optional<double> dernier = placement_.dernierBattement();
    const std::optional<double> maintenant = horloge_.maintenant();
    return dernier && maintenant &&
           *maintenant - *dernier < std::chrono::duration<double>(attente).count() * FREQUENCE_CAPTURE;
}

void PasAuBattement::entendu(const BattementPrevu& b) {
    if (placement_.battement(b.entendu, b.prochain, b.periode)) emit pas();
    armer();
}

void PasAuBattement::armer() {
    const std::optional<double> echeance = placement_.echeance();
    if (!echeance) {
        prevu_.stop();
        return;
    }
    const auto dans = horloge_.dans(*echeance);
    // A deadline the clock cannot place gives 0, so the timer fires at once. Rounding up keeps it
    // from firing early (2.3 ms waits 3 ms), and a deadline already past is clamped to 0.
    const auto reste = dans ? std::chrono::ceil<std::chrono::milliseconds>(*dans).count() : 0;
    prevu_.start(static_cast<int>(std::max<long long>(0, reste)));
}

void PasAuBattement::echu() {
    const std::optional<double> echeance = placement_.echeance();
    if (!echeance) return;
    // The timer may come a little before the sound it waits for: it is then set again.
    if (const std::optional<double> maintenant = horloge_.maintenant(); maintenant && *maintenant + 1 < *echeance) {
        armer();
        return;
    }
    if (placement_.echu(*echeance)) emit pas();
    armer();
}

}  // namespace korvalen
