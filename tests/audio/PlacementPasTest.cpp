#include "audio/PlacementPas.h"

#include <gtest/gtest.h>

#include "doubles/Synthese.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// What the run tells the placement, in sample positions: a beat heard (with the next one's place
// when the beats lie on a line), the sound reaching a place, or the music stopping.
struct Evenement {
    enum Sorte { Entendu, Son, Pause } sorte;
    double position = 0;
    std::optional<double> prochain;
    double periode = 0;
};
Evenement entendu(double p, std::optional<double> prochain, double periode = 5000) {
    return {Evenement::Entendu, p, prochain, periode};
}
Evenement son(double p) { return {Evenement::Son, p, std::nullopt, 0}; }
Evenement pause() { return {Evenement::Pause, 0, std::nullopt, 0}; }

struct Cas {
    const char* nom;
    std::vector<Evenement> evenements;
    std::string pas;  // one character an event: '1' the chaser steps then, '0' it does not
};

class Placement : public ::testing::TestWithParam<Cas> {};

// Whatever mix of placed and heard beats, the chaser steps once a beat: a beat heard early or late
// takes the step placed for it, a new tempo or a new song steps on its own beats, and a pause drops
// the step that waited.
TEST_P(Placement, UnPasParBattement) {
    const Cas& c = GetParam();
    PlacementPas placement;
    std::string pas;
    for (const Evenement& e : c.evenements) {
        bool fait = false;
        switch (e.sorte) {
            case Evenement::Entendu: fait = placement.battement(e.position, e.prochain, e.periode); break;
            case Evenement::Son: fait = placement.echu(e.position); break;
            case Evenement::Pause: placement.oublier(); break;
        }
        pas += fait ? '1' : '0';
    }
    EXPECT_EQ(pas, c.pas);
}

INSTANTIATE_TEST_SUITE_P(
    Battements, Placement,
    ::testing::Values(
        // The tempo found: the placed step goes first, the beat heard after it is the same beat.
        Cas{"onTheLine",
            {entendu(0, std::nullopt), entendu(5000, 10000), son(9999), son(10000), entendu(10040, 15000), son(15000)},
            "110101"},
        Cas{"earlyBeat", {entendu(0, 5000), entendu(4000, 9000), son(5000), son(9000)}, "1101"},
        Cas{"lateBeat", {entendu(0, 5000), son(5000), entendu(6000, 11000), son(11000)}, "1101"},
        // A fill between two beats: the note near a beat is that beat, one farther steps on its
        // own and takes the place of the step placed just after it.
        Cas{"offTheLine",
            {entendu(0, 5000), entendu(2000, std::nullopt), entendu(3000, std::nullopt), son(5000),
             entendu(5000, 10000), son(10000)},
            "101001"},
        Cas{"tempoChange",
            {entendu(0, 5000), son(5000), entendu(5000, 9000, 4000), son(9000), entendu(9050, 13000, 4000),
             son(13000)},
            "110101"},
        Cas{"halfTempo",
            {entendu(0, 5000), son(5000), entendu(5000, 15000, 10000), son(10000), son(15000),
             entendu(15000, 25000, 10000)},
            "110010"},
        Cas{"doubleTempo",
            {entendu(0, 5000), son(5000), entendu(5000, 7500, 2500), son(7500), entendu(7500, 10000, 2500),
             son(10000)},
            "110101"},
        Cas{"sameBeatToldTwice", {entendu(0, 5000), entendu(100, 5100), son(5000), son(5100)}, "1001"},
        Cas{"pauseThenNewSong",
            {entendu(0, 5000), pause(), son(5000), entendu(200000, std::nullopt, 6000), entendu(206000, 212000, 6000),
             son(212000)},
            "100111"}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// A placed step is due the given way ahead of its beat's sound, and not before.
TEST(PlacementPas, UnPasPlaceAvanceDeSonAvance) {
    PlacementPas placement(11);
    EXPECT_TRUE(placement.battement(0, 5000, 5000));
    ASSERT_TRUE(placement.echeance());
    EXPECT_EQ(*placement.echeance(), 4989);
    EXPECT_FALSE(placement.echu(4988));
    EXPECT_TRUE(placement.echu(4989));
    EXPECT_FALSE(placement.echeance());
}

}  // namespace
}  // namespace korvalen

namespace korvalen {
namespace {

constexpr double HZ = 11025;

// A drum part between two times (seconds): an attack on every beat (a kick, force 12 dB, or a
// snare, `caisse` dB: 9, or less than a clear attack rises), a hi-hat on each off-beat (5 dB); a fill of snares over beat 4 of every fourth bar,
// a kick on the "and" of 3 every other bar; the beat tracker's beats on the part's line, wavering
// by a few ms, from `suiveurDes` on (before that it still beats the part before's line).
struct Partie {
    double debut, fin, bpm, premier;
    bool fills = false, syncopes = false;
    double suiveurDes = 0;
    float caisse = 9.0f;
    bool premierMuet = false;  // the first beat gives no attack (a kick lost after a fill)
};

struct Suite {
    std::vector<std::pair<double, float>> attaques;  // seconds, force
    std::vector<double> suiveur;                     // the tracker's beats, seconds
    std::vector<double> battements;                  // the music's beats, seconds
};

Suite suite(const std::vector<Partie>& parties) {
    Suite s;
    double ancienne = 0, ancienPremier = 0;  // the line before, for a tracker that lags
    for (const Partie& p : parties) {
        const double beat = 60 / p.bpm;
        int n = 0;
        for (double t = p.premier; t < p.fin - 1e-9; t += beat, ++n) {
            s.battements.push_back(t);
            if (n > 0 || !p.premierMuet) s.attaques.push_back({t, n % 2 == 0 ? 12.0f : p.caisse});
            s.attaques.push_back({t + beat / 2, 5.0f});
            if (p.fills && n % 16 == 15) {
                for (int k = 1; k < 4; ++k) s.attaques.push_back({t + k * beat / 4, 9.0f});
            }
            if (p.syncopes && n % 8 == 6) s.attaques.push_back({t + beat / 2, 12.0f});
            const double vacille = 0.004 * ((n * 7) % 5 - 2) / 2.0;
            if (t >= p.suiveurDes) s.suiveur.push_back(t + vacille);
        }
        if (ancienne > 0) {
            for (double t = ancienPremier; t < p.suiveurDes; t += ancienne) if (t >= p.debut) s.suiveur.push_back(t);
        }
        ancienne = beat;
        ancienPremier = p.premier;
        while (ancienPremier + beat < p.fin) ancienPremier += beat;
    }
    std::sort(s.attaques.begin(), s.attaques.end());
    std::sort(s.suiveur.begin(), s.suiveur.end());
    return s;
}

struct CasSuivi {
    const char* nom;
    std::vector<Partie> parties;
    double compterDe, compterA;  // the span counted, seconds
    std::vector<std::pair<double, double>> pauses = {};  // no music from .first to .second
};

void PrintTo(const CasSuivi& c, std::ostream* os) { *os << c.nom; }

class Suivi : public ::testing::TestWithParam<CasSuivi> {};

// Each sequence of attacks and tracker beats goes through the loop and the placement hop by hop,
// the attacks known 50 ms after they sound as the onset detector tells them: over the counted span
// the chaser steps once a beat, on the beat (F within 70 ms), the median step within 10 ms of its
// beat; in a pause no step is placed.
TEST_P(Suivi, LesPasSuiventLesBattements) {
    const CasSuivi& c = GetParam();
    const Suite s = suite(c.parties);
    BoucleBattements boucle(HZ);
    PlacementPas placement;
    std::vector<double> pas;
    std::size_t a = 0, b = 0;
    const double fin = c.parties.back().fin;
    for (double p = 128; p / HZ < fin; p += 128) {
        const double t = p / HZ;
        bool enPause = false;
        for (const auto& [de, a2] : c.pauses) enPause = enPause || (t >= de && t < a2);
        if (const std::optional<double> e = placement.echeance(); e && *e <= p) {
            if (placement.echu(*e)) pas.push_back(*e / HZ);
        }
        while (a < s.attaques.size() && s.attaques[a].first + 0.050 <= t) {
            if (!enPause) boucle.attaque(s.attaques[a].first * HZ, s.attaques[a].second);
            ++a;
        }
        while (b < s.suiveur.size() && s.suiveur[b] <= t) {
            if (!enPause) boucle.battementSuiveur(s.suiveur[b] * HZ);
            ++b;
        }
        if (enPause) {
            boucle.oublier();
            placement.oublier();
            continue;
        }
        if (const std::optional<BattementDit> dit = boucle.avancer(p)) {
            if (placement.battement(dit->entendu, dit->prochain, dit->periode)) pas.push_back(t);
        }
    }
    std::vector<double> attendus, trouves, ecarts;
    for (const double x : s.battements) if (x >= c.compterDe && x < c.compterA) attendus.push_back(x);
    for (const double x : pas) {
        if (x < c.compterDe || x >= c.compterA) continue;
        trouves.push_back(x);
        double plusProche = 1e9;
        for (const double y : s.battements) if (std::abs(x - y) < std::abs(plusProche)) plusProche = x - y;
        ecarts.push_back(std::abs(plusProche));
    }
    for (const auto& [de, a2] : c.pauses) {
        for (const double x : pas) EXPECT_FALSE(x > de + 0.2 && x < a2) << "a step in the pause at " << x;
    }
    ASSERT_FALSE(trouves.empty());
    const double parBattement = static_cast<double>(trouves.size()) / static_cast<double>(attendus.size());
    EXPECT_NEAR(parBattement, 1.0, 0.05);
    EXPECT_GE(test::fMesure(attendus, trouves, 0.070), 0.95);
    std::nth_element(ecarts.begin(), ecarts.begin() + static_cast<std::ptrdiff_t>(ecarts.size() / 2), ecarts.end());
    EXPECT_LE(ecarts[ecarts.size() / 2], 0.010);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Suivi,
    ::testing::Values(
        CasSuivi{"steady", {{0, 30, 120, 0.1}}, 3, 30},
        CasSuivi{"fills", {{0, 30, 120, 0.1, true}}, 3, 30},
        CasSuivi{"syncopation", {{0, 30, 96, 0.1, false, true}}, 3, 30},
        // The tempo changes on a beat of the old line; the tracker keeps that line for 3 s more.
        CasSuivi{"fasterOnTheBeat",
                 {{0, 19.73, 110, 0.1, true, true}, {19.73, 40, 125, 0.1 + 36 * 60 / 110.0, true, true, 23}}, 22.5, 40},
        CasSuivi{"slowerOnTheBeat",
                 {{0, 19.78, 128, 0.1, true, true}, {19.78, 40, 112, 0.1 + 42 * 60 / 128.0, true, true, 23}}, 22.5, 40},
        // A drummer's tempo change on a bar line, the snares too weak to be clear attacks, counted
        // from the change: each beat moves by an eighth of a beat, past the loop's window at the second.
        CasSuivi{"fasterOnABarLineWeakSnares",
                 {{0, 17.2, 112, 0.1, true, true, 0, 5.2f}, {17.2, 40, 128, 17.243, true, true, 20.2, 5.2f}}, 17.243, 40},
        // The same slower, the bar line's kick lost after the fill that ends the old tempo.
        CasSuivi{"slowerAfterAFillWeakSnares",
                 {{0, 15.05, 128, 0.1, true, true, 0, 5.2f}, {15.05, 40, 112, 15.1, true, true, 18.1, 5.2f, true}}, 15.1, 40},
        CasSuivi{"newSongOutOfPhase", {{0, 20, 110, 0.1}, {20, 40, 125, 20.22, false, false, 23}}, 22.5, 40},
        CasSuivi{"pauseThenNewSong", {{0, 15, 120, 0.1}, {19, 40, 100, 19.3, false, false, 19}}, 21.5, 40, {{15, 19}}}),
    [](const ::testing::TestParamInfo<CasSuivi>& i) { return std::string(i.param.nom); });

}  // namespace
}  // namespace korvalen
