// The chaser on the beat, offline: synthesized drum parts go through the beat detector and the
// step placement hop by hop as the reader and the run take them, the steps put in the device's
// time by the sound's clock fed with the device's stamps, and the chaser's own timer stepping while
// no beat was heard lately. Prints, for each case, the steps per beat and the F-measure of the steps
// against the part's beats (within 70 ms) over the counted span, and the tempo switches told while
// a steady part plays. Cases: steady loops, a second run after a stop, cuts between two parts at
// other tempi or out of phase, a tempo change on a bar line, and a device 50 ppm slow or fast over
// an hour.
// Usage: bench_suivi [all|steady|restart|cut|tempo|ppm]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/Battements.h"
#include "audio/HorlogeSon.h"
#include "audio/PlacementPas.h"
#include "doubles/Synthese.h"

namespace {

using namespace korvalen;
using korvalen::test::RATE;
using Instant = std::chrono::steady_clock::time_point;

/// A part of a drum kit between two times (seconds of the sound): kicks on beats 1 and 3, a snare
/// on 2 and 4, hi-hats on the eighths; `chanson` adds the kick on the "and" of 3 every other bar
/// and a fill of sixteenths over beat 4 of every fourth bar.
struct Partie {
    double debut, fin, bpm, premier;  // `premier`: the first beat, at or after `debut`
    bool chanson;
};

struct Evenement {
    double t;
    int sorte;  // 0 kick, 1 snare, 2 hi-hat
};

/// The parts' hits and beats, in seconds.
void notes(const std::vector<Partie>& parties, std::vector<Evenement>& coups, std::vector<double>& beats) {
    for (const Partie& p : parties) {
        const double beat = 60.0 / p.bpm;
        int n = 0;
        for (double t = p.premier; t < p.fin; t += beat, ++n) {
            beats.push_back(t);
            const int temps = n % 4, mesure = n / 4;
            coups.push_back({t, temps % 2 == 0 ? 0 : 1});
            if (t + beat / 2 < p.fin) coups.push_back({t + beat / 2, 2});
            coups.push_back({t, 2});
            if (!p.chanson) continue;
            if (temps == 2 && mesure % 2 == 1 && t + beat / 2 < p.fin) coups.push_back({t + beat / 2, 0});
            if (temps == 3 && mesure % 4 == 3) {
                for (int k = 1; k < 4; ++k) coups.push_back({t + k * beat / 4, 1});
            }
        }
    }
    std::sort(coups.begin(), coups.end(), [](const Evenement& a, const Evenement& b) { return a.t < b.t; });
}

/// Renders the sound of samples [debut, debut + n) of a device taking `taux` samples a second.
class Rendu {
public:
    Rendu(std::vector<Evenement> coups, double taux) : coups_(std::move(coups)), taux_(taux) {
        for (int sorte = 0; sorte < 3; ++sorte) {
            std::vector<float> v(static_cast<std::size_t>(0.3 * RATE), 0.0f);
            std::uint32_t bruit = 12345 + static_cast<std::uint32_t>(sorte);
            if (sorte == 0) test::ajouterGrosseCaisse(v, 0);
            if (sorte == 1) test::ajouterCaisseClaire(v, 0, bruit);
            if (sorte == 2) test::ajouterCharleston(v, 0, bruit);
            sons_[sorte] = v;
        }
    }
    void rendre(std::uint64_t debut, float* sortie, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(debut + i) / taux_;
            double x = 0;
            for (const double hz : {220.0, 277.18, 329.63}) x += 0.12 * std::sin(2 * std::numbers::pi * hz * t);
            sortie[i] = static_cast<float>(x);
        }
        const double t0 = static_cast<double>(debut) / taux_, t1 = static_cast<double>(debut + n) / taux_;
        while (premier_ < coups_.size() && coups_[premier_].t < t0 - 0.3) ++premier_;
        for (std::size_t k = premier_; k < coups_.size() && coups_[k].t < t1; ++k) {
            const std::vector<float>& v = sons_[coups_[k].sorte];
            const auto s0 = static_cast<std::int64_t>(std::llround(coups_[k].t * taux_));
            for (std::size_t i = 0; i < n; ++i) {
                const std::int64_t j = static_cast<std::int64_t>(debut + i) - s0;
                if (j >= 0 && j < static_cast<std::int64_t>(v.size())) sortie[i] += v[static_cast<std::size_t>(j)];
            }
        }
    }

private:
    std::vector<Evenement> coups_;
    double taux_;
    std::vector<float> sons_[3];
    std::size_t premier_ = 0;
};

struct Resultat {
    std::vector<double> pas;          // when the chaser stepped, seconds
    int changementsTempo = 0;         // told periods more than 5 % off the one before, after `compterDe`
};

/// One run of the chaser from `debut` to `fin` (seconds of the sound) on a device taking `taux`
/// samples a second, its blocks of 256 stamped up to 3 ms late. The chaser's timer steps every
/// `timer` seconds while no beat came for 2 s.
Resultat marche(Rendu& rendu, double debut, double fin, double taux, double compterDe, double timer = 0.2) {
    Resultat r;
    DetecteurBattements detecteur(RATE);
    PlacementPas placement;
    Instant instant{};
    const Instant zero{};
    HorlogeSon horloge(nullptr, RATE, [&] { return instant; });
    const auto origine = static_cast<std::uint64_t>(debut * taux);  // the ring's sample of the detector's first
    std::vector<float> bloc(256), pas(DetecteurBattements::PAS);
    std::size_t dansPas = 0;
    std::uint32_t alea = 1;
    std::uint64_t numero = 0;
    double dernierePeriode = 0;
    double prochainTimer = -1;  // the timer's next step, while it runs
    auto secondes = [&](double position) {
        const std::optional<Instant> a = horloge.arrivee(position);
        return a ? std::chrono::duration<double>(*a - zero).count() : static_cast<double>(position) / taux;
    };
    for (std::uint64_t total = origine; static_cast<double>(total) < fin * taux; total += bloc.size()) {
        rendu.rendre(total, bloc.data(), bloc.size());
        const std::uint64_t apres = total + bloc.size();
        alea = alea * 1664525u + 1013904223u;
        const double retard = 0.003 * static_cast<double>(alea >> 8) / double(1u << 24);
        instant = zero + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(static_cast<double>(apres) / taux + retard));
        horloge.noter({apres, instant, ++numero});
        const double maintenant = std::chrono::duration<double>(instant - zero).count();
        // The placed step falls due at its own time, between blocks.
        for (std::size_t i = 0; i < bloc.size(); ++i) {
            pas[dansPas++] = bloc[i];
            if (dansPas < pas.size()) continue;
            dansPas = 0;
            const bool battement = detecteur.traiter(pas.data());
            const double position = static_cast<double>(origine + detecteur.position());
            if (const std::optional<double> e = placement.echeance(); e && *e <= position) {
                const double quand = secondes(*e);
                if (placement.echu(*e)) r.pas.push_back(quand);
            }
            if (!detecteur.musique()) placement.oublier();
            if (!battement) continue;
            const std::optional<double> prochain = detecteur.prochainBattement();
            if (placement.battement(origine + detecteur.dernierBattement(),
                                    prochain ? std::optional<double>(origine + *prochain) : std::nullopt,
                                    detecteur.periode())) {
                r.pas.push_back(maintenant);
            }
            if (prochain && detecteur.periode() > 0) {
                if (dernierePeriode > 0 && maintenant > compterDe &&
                    std::abs(detecteur.periode() / dernierePeriode - 1) > 0.05) {
                    ++r.changementsTempo;
                }
                dernierePeriode = detecteur.periode();
            }
        }
        // The chaser's own timer, while no beat was heard for 2 s.
        const std::optional<double> dernier = placement.dernierBattement();
        const bool battementsRecents = dernier && maintenant - secondes(*dernier) < 2.0;
        if (battementsRecents) {
            prochainTimer = -1;
        } else {
            if (prochainTimer < 0) prochainTimer = maintenant + timer;
            while (prochainTimer <= maintenant) {
                r.pas.push_back(prochainTimer);
                prochainTimer += timer;
            }
        }
    }
    return r;
}

struct Mesure {
    double pasParBattement, f;
};

Mesure mesurer(const std::vector<double>& beats, const std::vector<double>& pas, double de, double a) {
    std::vector<double> b, p;
    for (const double x : beats) if (x >= de && x < a) b.push_back(x);
    for (const double x : pas) if (x >= de && x < a) p.push_back(x);
    return {b.empty() ? 0 : static_cast<double>(p.size()) / static_cast<double>(b.size()), test::fMesure(b, p, 0.070)};
}

void afficher(const char* nom, const Mesure& m, int changements = -1) {
    std::printf("%-44s steps/beat %.2f  F %.3f", nom, m.pasParBattement, m.f);
    if (changements >= 0) std::printf("  tempo switches %d", changements);
    std::printf("\n");
}

void stables() {
    for (const double bpm : {90.0, 120.0, 140.0}) {
        for (const bool chanson : {false, true}) {
            std::vector<Evenement> coups;
            std::vector<double> beats;
            notes({{0, 60, bpm, 0.1, chanson}}, coups, beats);
            Rendu rendu(coups, RATE);
            const Resultat r = marche(rendu, 0, 60, RATE, 5);
            char nom[64];
            std::snprintf(nom, sizeof nom, "steady %s %.0f BPM, from 5 s", chanson ? "song" : "loop", bpm);
            afficher(nom, mesurer(beats, r.pas, 5, 60), r.changementsTempo);
        }
    }
}

void reprises() {
    for (const double arret : {5.0, 60.0}) {
        std::vector<Evenement> coups;
        std::vector<double> beats;
        notes({{0, 20 + arret + 40, 120, 0.1, true}}, coups, beats);
        Rendu rendu(coups, RATE);
        (void)marche(rendu, 0, 20, RATE, 5);
        const double reprise = 20 + arret;
        const Resultat r = marche(rendu, reprise, reprise + 40, RATE, reprise + 5);
        char nom[64];
        std::snprintf(nom, sizeof nom, "second run after a %.0f s stop, from 2.5 s", arret);
        afficher(nom, mesurer(beats, r.pas, reprise + 2.5, reprise + 40));
        std::snprintf(nom, sizeof nom, "second run after a %.0f s stop, from 5 s", arret);
        afficher(nom, mesurer(beats, r.pas, reprise + 5, reprise + 40));
    }
}

void coupes() {
    struct Cas {
        const char* nom;
        double bpm1, bpm2, dephasage;  // the second part's first beat, in beats after the cut
    };
    for (const Cas c : {Cas{"cut 110 -> 125 BPM on the beat", 110, 125, 0.0},
                        Cas{"cut 128 -> 112 BPM on the beat", 128, 112, 0.0},
                        Cas{"cut 110 -> 125 BPM out of phase", 110, 125, 0.45},
                        Cas{"cut 128 -> 112 BPM out of phase", 128, 112, 0.3},
                        Cas{"cut 120 -> 120 BPM half a beat off", 120, 120, 0.5}}) {
        for (const bool chanson : {false, true}) {
            const double coupe = 20.3;
            std::vector<Evenement> coups;
            std::vector<double> beats;
            notes({{0, coupe, c.bpm1, 0.1, chanson}, {coupe, coupe + 20, c.bpm2, coupe + c.dephasage * 60 / c.bpm2, chanson}},
                  coups, beats);
            Rendu rendu(coups, RATE);
            const Resultat r = marche(rendu, 0, coupe + 20, RATE, 5);
            char nom[80];
            std::snprintf(nom, sizeof nom, "%s (%s), from 2.5 s", c.nom, chanson ? "song" : "loop");
            afficher(nom, mesurer(beats, r.pas, coupe + 2.5, coupe + 20));
        }
    }
}

void changements() {
    // A drummer's tempo change: on a bar line and in phase, the first beat of the new tempo on the
    // old one's line; each beat after it moves by an eighth of a beat.
    for (const auto& [bpm1, bpm2] : {std::pair{112.0, 128.0}, std::pair{128.0, 112.0}}) {
        const double change = 0.1 + 8 * 4 * 60 / bpm1;
        std::vector<Evenement> coups;
        std::vector<double> beats;
        notes({{0, change, bpm1, 0.1, true}, {change, change + 20, bpm2, change, true}}, coups, beats);
        Rendu rendu(coups, RATE);
        const Resultat r = marche(rendu, 0, change + 20, RATE, 5);
        char nom[80];
        std::snprintf(nom, sizeof nom, "tempo %.0f -> %.0f BPM on a bar line, from 5 s", bpm1, bpm2);
        afficher(nom, mesurer(beats, r.pas, 5, change + 20));
        std::snprintf(nom, sizeof nom, "tempo %.0f -> %.0f BPM, the change's 5 s", bpm1, bpm2);
        afficher(nom, mesurer(beats, r.pas, change, change + 5));
    }
}

void derives() {
    for (const double ppm : {-50.0, 50.0}) {
        const double duree = 3600;
        std::vector<Evenement> coups;
        std::vector<double> beats;
        notes({{0, duree, 120, 0.1, true}}, coups, beats);
        const double taux = RATE * (1 + ppm * 1e-6);
        Rendu rendu(coups, taux);
        const Resultat r = marche(rendu, 0, duree, taux, 5);
        char nom[80];
        std::snprintf(nom, sizeof nom, "device %+.0f ppm, an hour, from 5 s", ppm);
        afficher(nom, mesurer(beats, r.pas, 5, duree), r.changementsTempo);
        std::snprintf(nom, sizeof nom, "device %+.0f ppm, the last minute", ppm);
        afficher(nom, mesurer(beats, r.pas, duree - 60, duree));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string quoi = argc > 1 ? argv[1] : "all";
    if (quoi == "all" || quoi == "steady") stables();
    if (quoi == "all" || quoi == "restart") reprises();
    if (quoi == "all" || quoi == "cut") coupes();
    if (quoi == "all" || quoi == "tempo") changements();
    if (quoi == "all" || quoi == "ppm") derives();
    return 0;
}
