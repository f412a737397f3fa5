#include "audio/PlacementPas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalen {

bool PlacementPas::dejaPasse(double position) const {
    // Two beats closer than half a period are one beat: heard a little early or late, or placed
    // again from a line that moved.
    return dernierPas_ && std::abs(position - *dernierPas_) < periode_ / 2;
}

bool PlacementPas::battement(double entendu, std::optional<double> prochain, double periode) {
    if (periode > 0) periode_ = periode;
    dernierEntendu_ = entendu;
    const bool pas = !dejaPasse(entendu);
    if (pas) dernierPas_ = entendu;
    // A step placed for this beat, or for one before it, is done with: the beat has been heard.
    if (prevu_ && *prevu_ < entendu + periode_ / 2) prevu_.reset();
    if (prochain && *prochain >= entendu + periode_ / 2 && !dejaPasse(*prochain)) prevu_ = *prochain;
    return pas;
}

std::optional<double> PlacementPas::echeance() const {
    if (!prevu_) return std::nullopt;
    return *prevu_ - avance_;
}

bool PlacementPas::echu(double maintenant) {
    if (!prevu_ || maintenant < *prevu_ - avance_) return false;
    const double beat = *prevu_;
    prevu_.reset();
    if (dejaPasse(beat)) return false;
    dernierPas_ = beat;
    return true;
}

void PlacementPas::oublier() {
    prevu_.reset();
    dernierEntendu_.reset();
}

}  // namespace korvalen

namespace korvalen {

void BoucleBattements::attaque(double position, float force) {
    attaques_[nbAttaques_++ % attaques_.size()] = {position, force};
}

void BoucleBattements::battementSuiveur(double position) {
    if (nbSuiveur_ == suiveur_.size()) {
        std::copy(suiveur_.begin() + 1, suiveur_.end(), suiveur_.begin());
        --nbSuiveur_;
    }
    suiveur_[nbSuiveur_++] = position;
    suiveurNeuf_ = position;
}

std::optional<BoucleBattements::Ligne> BoucleBattements::ligneSuiveur(std::size_t n) const {
    if (nbSuiveur_ < n) return std::nullopt;
    // The tracker counts its period in whole hops and each of its beats wavers by a few ms: a
    // straight line through the last ones holds the tempo better than any of them.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        const double y = suiveur_[nbSuiveur_ - n + i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double nn = static_cast<double>(n);
    const double periode = (nn * sxy - sx * sy) / (nn * sxx - sx * sx);
    if (periode <= 0) return std::nullopt;
    const double origine = (sy - periode * sx) / nn;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::abs(suiveur_[nbSuiveur_ - n + i] - origine - periode * static_cast<double>(i)) > ECART_LIGNE * periode) {
            return std::nullopt;
        }
    }
    return Ligne{origine + periode * (nn - 1), periode};
}

std::optional<BoucleBattements::Ligne> BoucleBattements::ligneAttaques(double reference) const {
    // Four attacks evenly spaced, the newest last and clear, at a period near the one known: the new
    // song's beats, heard before the tracker leaves the old song's line.
    const std::size_t n = std::min(nbAttaques_, attaques_.size());
    const float seuil = seuilNette();
    const Attaque* dernier = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (attaques_[i].force >= seuil && (!dernier || attaques_[i].position > dernier->position)) dernier = &attaques_[i];
    }
    if (!dernier || reference <= 0) return std::nullopt;
    const double jeu = JEU_LIGNE_S * frequence_;
    std::optional<Ligne> meilleure;
    for (std::size_t i = 0; i < n; ++i) {
        // A snare may rise less than a clear attack: two of the three before the newest suffice.
        const Attaque* a3 = &attaques_[i];
        const double periode = (dernier->position - a3->position) / 3;
        if (periode < 0.75 * reference || periode > 1.33 * reference) continue;
        const Attaque* b = plusProche(dernier->position - periode, jeu, true);
        const Attaque* a2 = b ? plusProche(dernier->position - 2 * periode, jeu, true) : nullptr;
        if (!a2 || (a3->force >= seuil) + (a2->force >= seuil) + (b->force >= seuil) < 2) continue;
        const Ligne l{dernier->position, (dernier->position - a3->position) / 3};
        if (!meilleure || std::abs(std::log(l.periode / reference)) < std::abs(std::log(meilleure->periode / reference))) {
            meilleure = l;
        }
    }
    return meilleure;
}

std::optional<BoucleBattements::Ligne> BoucleBattements::ligneNouveauTempo(double tenue) const {
    // From the loop's last held attack (or its place for a beat missed since), an attack a new
    // period later (a snare may rise less than a clear one) and a clear one two periods later: the
    // beats moving by the same each beat, past the loop's window already at the second. Not much
    // farther from the loop's period than a tempo change goes: a fill's sixteenths lie a quarter
    // beat apart.
    const std::size_t n = std::min(nbAttaques_, attaques_.size());
    const float seuil = seuilNette();
    const double jeu = JEU_LIGNE_S * frequence_;
    std::optional<Ligne> meilleure;
    double meilleurEcart = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Attaque& d = attaques_[i];
        const double periode = (d.position - tenue) / 2;
        if (d.force < seuil || std::abs(periode / periode_ - 1) < 2 * ECART_TEMPO ||
            std::abs(periode / periode_ - 1) > ECART_NOUVEAU_TEMPO) {
            continue;
        }
        const Attaque* milieu = plusProche(tenue + periode, jeu, true);
        if (!milieu) continue;
        const double ecart = std::abs(milieu->position - (tenue + periode));
        if (!meilleure || ecart < meilleurEcart) {
            meilleure = Ligne{d.position, periode};
            meilleurEcart = ecart;
        }
    }
    return meilleure;
}

float BoucleBattements::seuilNette() const {
    float plusForte = 0;
    for (std::size_t i = 0; i < std::min(nbAttaques_, attaques_.size()); ++i) plusForte = std::max(plusForte, attaques_[i].force);
    return PART_FORCE_NETTE * plusForte;
}

const BoucleBattements::Attaque* BoucleBattements::plusProche(double position, double fenetre, bool toutes) const {
    // Only the clear attacks (a kick, a snare), not a hi-hat's on the off-beat: the loop would
    // slide onto them when the tempo moves.
    const std::size_t n = std::min(nbAttaques_, attaques_.size());
    const float seuil = toutes ? 0.0f : seuilNette();
    const Attaque* meilleure = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const Attaque& a = attaques_[i];
        if (a.force < seuil) continue;
        const double d = std::abs(a.position - position);
        if (d <= fenetre && (!meilleure || d < std::abs(meilleure->position - position))) meilleure = &a;
    }
    return meilleure;
}

float BoucleBattements::forceLigne(double dernier, double periode, int n) const {
    float force = 0;
    for (int k = 0; k < n; ++k) {
        if (const Attaque* a = plusProche(dernier - k * periode, periode / 8)) force += a->force;
    }
    return force;
}

void BoucleBattements::verrouiller(double battement, double periode, double maintenant) {
    // The tracker's beats waver: the phase is the attack's, when one lies near.
    if (const Attaque* a = plusProche(battement, periode / 4)) battement = a->position;
    derniereTenue_ = battement;
    nbManques_ = 0;
    verrouillee_ = true;
    periode_ = periode;
    prochain_ = battement + periode;
    while (prochain_ <= maintenant) prochain_ += periode_;
    nbEcarts_ = 0;
    perdus_ = 0;
}

void BoucleBattements::lacher() {
    if (verrouillee_) reference_ = periode_;
    verrouillee_ = false;
    // Only the tracker's beats from now on make its next line: the old song's lie on the old one.
    nbSuiveur_ = 0;
    nbEcarts_ = 0;
    perdus_ = 0;
}

void BoucleBattements::oublier() {
    lacher();
    reference_ = 0;
    suiveurNeuf_.reset();
    nbAttaques_ = 0;
    attaquesVues_ = 0;
}

std::optional<BattementDit> BoucleBattements::avancer(double maintenant) {
    std::optional<BattementDit> dit;
    if (const std::optional<double> suiveur = std::exchange(suiveurNeuf_, std::nullopt)) {
        if (!verrouillee_) {
            // No loop yet: the tracker's beat steps as it is heard, and its line starts the loop.
            dit = BattementDit{*suiveur, std::nullopt, 0};
            if (const std::optional<Ligne> l = ligneSuiveur(3)) {
                verrouiller(l->dernier, l->periode, maintenant);
                dit->prochain = prochain_;
                dit->periode = periode_;
            }
        } else if (const std::optional<Ligne> l = ligneSuiveur(4)) {
            const double rapport = l->periode / periode_;
            if (std::abs(rapport - 2) < 0.1 || std::abs(rapport - 0.5) < 0.025) {
                // Half or double tempo: the tracker's scale, on the loop's beat nearest its line.
                const double ancienne = periode_;
                periode_ = l->periode;
                double prochain = prochain_;
                if (rapport > 1 && std::abs(std::remainder(prochain_ + ancienne - l->dernier, periode_)) <
                                       std::abs(std::remainder(prochain_ - l->dernier, periode_))) {
                    prochain = prochain_ + ancienne;
                }
                // The beat not yet settled may lie just behind: it is settled at the new scale.
                while (prochain - periode_ > maintenant - periode_ / 4) prochain -= periode_;
                prochain_ = prochain;
                nbEcarts_ = 0;
            } else if (perdus_ >= BATTEMENTS_PERDUS - 1 &&
                       (std::abs(rapport - 1) > 2 * ECART_TEMPO ||
                        std::abs(std::remainder(l->dernier - prochain_, periode_)) > periode_ / 4) &&
                       forceLigne(l->dernier, l->periode, 4) > 1.5f * forceLigne(prochain_ - periode_, periode_, 4)) {
                // The loop missing its attacks, and a steady line of the tracker elsewhere on
                // stronger ones: another song, or the loop on the off-beats. The tracker starts it again.
                verrouiller(l->dernier, l->periode, maintenant);
                nbSuiveur_ = 0;
                dit = BattementDit{*suiveur, prochain_, periode_};
            }
        }
    }
    if (!verrouillee_ && !dit && std::exchange(attaquesVues_, nbAttaques_) != nbAttaques_) {
        // Let go with a tempo in mind: the new song's attacks may make a line before the tracker
        // does. Looked for at each new attack only.
        if (const std::optional<Ligne> l = ligneAttaques(reference_)) {
            verrouiller(l->dernier, l->periode, maintenant);
            return BattementDit{l->dernier, prochain_, periode_};
        }
    }
    if (!verrouillee_ || maintenant < prochain_ + periode_ / 4 + RETARD_ATTAQUE_S * frequence_) return dit;
    // Every attack within a quarter period of the loop's beat is known: the beat is settled.
    const double battement = prochain_;
    const double periode = periode_;
    double place = battement;
    double entendu = battement;
    const Attaque* a = plusProche(battement, periode / 4);
    const bool attaquesRecentes =
        nbAttaques_ > 0 && attaques_[(nbAttaques_ - 1) % attaques_.size()].position > battement - periode;
    const bool manque = !a || std::abs(a->position - battement) > periode / 8;
    if (!manque) nbManques_ = 0;
    if (manque && attaquesRecentes) {
        // The beat's attack far off or missing while attacks come: perhaps the tempo moved by
        // more than the window lets the differences grow. The bar line's own attack may be lost
        // after a fill: the loop's places for the beats missed since then stand for it.
        if (nbManques_ == static_cast<int>(manques_.size())) {
            std::copy(manques_.begin() + 1, manques_.end(), manques_.begin());
            --nbManques_;
        }
        manques_[static_cast<std::size_t>(nbManques_++)] = battement;
        std::optional<Ligne> l = ligneNouveauTempo(derniereTenue_);
        for (int k = 0; !l && k < nbManques_; ++k) l = ligneNouveauTempo(manques_[static_cast<std::size_t>(k)]);
        if (l) {
            verrouiller(l->dernier, l->periode, maintenant);
            nbSuiveur_ = 0;  // the tracker's line is the old tempo's for a while yet
            return BattementDit{l->dernier, prochain_, periode_};
        }
    }
    if (a) {
        entendu = a->position;
        if (std::abs(a->position - battement) <= periode / 8) derniereTenue_ = a->position;
        perdus_ = 0;
        // The differences to the line the loop held three beats ago: growing the same way beat
        // after beat, they are a new tempo, and the attacks tell it.
        if (nbEcarts_ == static_cast<int>(prises_.size())) {
            std::copy(prises_.begin() + 1, prises_.end(), prises_.begin());
            --nbEcarts_;
        }
        prises_[static_cast<std::size_t>(nbEcarts_++)] = {a->position, battement, periode};
        bool nouveauTempo = false;
        if (nbEcarts_ == static_cast<int>(prises_.size())) {
            const Prise& p0 = prises_[0];
            const double e0 = p0.attaque - p0.battement, e1 = prises_[1].attaque - (p0.battement + p0.periode),
                         e2 = prises_[2].attaque - (p0.battement + 2 * p0.periode);
            // Each beat adds about the same to the difference: one note on the window's edge
            // (a fill's, a syncopation's) makes one jump, not a line.
            const double d1 = e1 - e0, d2 = e2 - e1;
            nouveauTempo = d1 * d2 > 0 && std::abs(d1) > ECART_TEMPO * p0.periode &&
                           std::abs(d2) > ECART_TEMPO * p0.periode &&
                           std::abs(d2 - d1) < 0.5 * std::max(std::abs(d1), std::abs(d2));
        }
        if (nouveauTempo) {
            periode_ = (prises_[2].attaque - prises_[0].attaque) / 2;
            place = prises_[2].attaque;
            nbEcarts_ = 0;
            nbSuiveur_ = 0;  // the tracker's line is the old tempo's for a while yet
        } else {
            // An attack near the window's edge is as likely a fill's or a syncopation's note: the
            // farther it lies, the less it moves the loop.
            const double e = a->position - battement;
            const double poids = 1 - std::abs(e) / (periode / 4);
            place = battement + GAIN_PHASE * poids * e;
            periode_ += GAIN_PERIODE * poids * e;
        }
    } else {
        nbEcarts_ = 0;
        // Attacks come, but none near the beats: another song, out of the loop's phase.
        if (attaquesRecentes && ++perdus_ >= BATTEMENTS_PERDUS) {
            if (const std::optional<Ligne> l = ligneAttaques(periode)) {
                verrouiller(l->dernier, l->periode, maintenant);
                return BattementDit{l->dernier, prochain_, periode_};
            }
            lacher();
            return dit;
        }
    }
    prochain_ = place + periode_;
    while (prochain_ <= maintenant) prochain_ += periode_;
    return BattementDit{entendu, prochain_, periode_};
}

}  // namespace korvalen
