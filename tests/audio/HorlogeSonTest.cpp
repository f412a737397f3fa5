#include "audio/HorlogeSon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/AnneauSon.h"

namespace korvalen {
namespace {

using Instant = std::chrono::steady_clock::time_point;

Instant a(double secondes) {
    return Instant(std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(secondes)));
}

// A device as the stamps show it: its true rate, its blocks, and each block handed over late by a
// delay of its own (0 to 2 ms, and now and then a callback held up by 20 to 80 ms, the blocks
// behind it coming at once when it goes on).
struct Appareil {
    double ppm = 0;
    int bloc = ECHANTILLONS_CAPTURE;
    double debut = 1000;        // when its first sample came, in seconds of the steady clock
    std::uint64_t total = 0;    // the ring's count before its first block (a run before it)
    double retardRare = 0;      // a held-up callback every so many seconds; 0: none
    double frequence() const { return FREQUENCE_CAPTURE * (1 + ppm * 1e-6); }
    /// Where its sound truly stands at `t`.
    double position(double t) const { return static_cast<double>(total) + (t - debut) * frequence(); }
};

// What a case checks: the clock against the device's true position at each moment it is asked,
// between the stamps and across them, for `secondes` of sound.
struct Cas {
    const char* nom;
    std::vector<Appareil> ouvertures;  // one clock each, made at its opening, in this order
    double secondes;                   // of each opening
};

class Horloge : public ::testing::TestWithParam<Cas> {};

// At every moment of every opening, the clock tells where the sound stands within a millisecond:
// after a stop, after a re-opening with other blocks, on a device an hour long 50 ppm slow or fast,
// and across callbacks held up, whose late blocks never move it.
TEST_P(Horloge, SuitLeSonDeChaqueOuverture) {
    const Cas& c = GetParam();
    double t = 0;
    std::mt19937 hasard(7);
    std::uniform_real_distribution<double> gigue(0, 0.002);
    for (const Appareil& d : c.ouvertures) {
        HorlogeSon horloge(nullptr, FREQUENCE_CAPTURE, [&t] { return a(t); });
        t = std::max(t, d.debut);
        EXPECT_FALSE(horloge.maintenant()) << "before its first stamp";
        double pire = 0;
        double prochainRetard = d.debut + d.retardRare;
        double retenu = 0;  // the held-up callback's delay, which the blocks behind it share
        for (std::uint64_t n = 1;; ++n) {
            const double vient = d.debut + static_cast<double>(n * d.bloc) / d.frequence();
            if (vient > d.debut + c.secondes) break;
            if (d.retardRare > 0 && vient >= prochainRetard) {
                retenu = 0.020 + 0.060 * gigue(hasard) / 0.002;
                prochainRetard += d.retardRare;
            }
            const double remis = std::max(vient + gigue(hasard), vient + retenu);
            retenu = std::max(0.0, retenu - static_cast<double>(d.bloc) / d.frequence());
            // Asked now and then between two blocks, as the run does.
            // Its first blocks tell the time as late as they come; a second of them, as the sound is.
            const bool etabli = vient >= d.debut + 1;
            if (n % 7 == 0 && remis > t) {
                t = remis - 0.5 * static_cast<double>(d.bloc) / d.frequence();
                if (const auto p = horloge.maintenant(); p && etabli) pire = std::max(pire, std::abs(*p - d.position(t)));
            }
            t = std::max(t, remis);
            horloge.noter({d.total + n * static_cast<std::uint64_t>(d.bloc), a(remis), n});
            const auto p = horloge.maintenant();
            ASSERT_TRUE(p);
            if (etabli) pire = std::max(pire, std::abs(*p - d.position(t)));
            // When a position arrives, by the clock, is where it stands.
            const double cible = d.position(t) + 500;
            ASSERT_NEAR(std::chrono::duration<double>(*horloge.dans(cible)).count(), 500.0 / FREQUENCE_CAPTURE,
                        etabli ? 0.001 : 0.0025);
        }
        EXPECT_LE(pire / FREQUENCE_CAPTURE, 0.001) << "worst " << pire << " samples";
    }
}

Appareil appareil(double ppm, int bloc, double debut, std::uint64_t total, double retardRare = 0) {
    Appareil d;
    d.ppm = ppm;
    d.bloc = bloc;
    d.debut = debut;
    d.total = total;
    d.retardRare = retardRare;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Ouvertures, Horloge,
    ::testing::Values(
        // Two runs with a stop of 5 s, then of 60 s, between them: the ring's count goes on from
        // the last run, the time from the stop.
        Cas{"deuxLancementsApresUnArretDe5s",
            {appareil(0, 111, 1000, 0), appareil(0, 111, 1035, 330750)}, 30},
        Cas{"deuxLancementsApresUnArretDe60s",
            {appareil(0, 111, 1000, 0), appareil(0, 111, 1090, 330750)}, 30},
        // Opened again for the bands: the device's own blocks (941 samples, 4096 frames at 48 kHz).
        Cas{"reouverturePourDAutresBlocs",
            {appareil(0, 111, 1000, 0), appareil(0, 941, 1020.3, 220500)}, 20},
        Cas{"uneHeure50ppmLent", {appareil(-50, 111, 1000, 0)}, 3600},
        Cas{"uneHeure50ppmRapide", {appareil(50, 256, 1000, 0)}, 3600},
        // A callback held up every 3 s: its block and those behind it come late, then at once.
        Cas{"rappelsRetardes", {appareil(0, 111, 1000, 0, 3), appareil(30, 941, 1100, 500000, 3)}, 60}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// A notice that comes after a newer one (a reading posted late) changes nothing, and a device that
// stalls for a second goes on from where its sound comes again rather than from where the clock was.
TEST(HorlogeSon, NoticeTardiveEtReprise) {
    double t = 1000;
    HorlogeSon horloge(nullptr, FREQUENCE_CAPTURE, [&t] { return a(t); });
    // Blocks of 441 samples, one every 40 ms.
    std::uint64_t n = 0;
    for (; n < 25; ++n) horloge.noter({(n + 1) * 441, a(1000 + (n + 1) * 0.04), n + 1});
    t = 1001.02;
    EXPECT_NEAR(*horloge.maintenant(), 25 * 441 + 220.5, 1);
    horloge.noter({10 * 441, a(1000.4), 26});  // older than the newest: dropped
    EXPECT_NEAR(*horloge.maintenant(), 25 * 441 + 220.5, 1);
    // A stall of a second: the blocks come a second late from here on, and the sound goes on from them.
    for (; n < 30; ++n) horloge.noter({(n + 1) * 441, a(1001 + (n + 1) * 0.04), n + 1});
    t = 1002.22;
    EXPECT_NEAR(*horloge.maintenant(), 30 * 441 + 220.5, 1);
}

// Made at an opening, the clock never takes a stamp the previous run made, however recent.
TEST(HorlogeSon, UneOuvertureNeCompteQueSesEstampilles) {
    AnneauSon anneau(1024);
    std::vector<float> bloc(111);
    double t = 1000;
    anneau.livrer(bloc.data(), bloc.size(), a(t));
    HorlogeSon horloge(&anneau, FREQUENCE_CAPTURE, [&t] { return a(t); });
    EXPECT_FALSE(horloge.maintenant());
    t = 1060;
    anneau.livrer(bloc.data(), bloc.size(), a(t));
    ASSERT_TRUE(horloge.maintenant());
    EXPECT_NEAR(*horloge.maintenant(), 222, 0.01);
    t = 1060.01;
    EXPECT_NEAR(*horloge.maintenant(), 222 + 110.25, 0.01);
}

}  // namespace
}  // namespace korvalen
