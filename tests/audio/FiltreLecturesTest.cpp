#include "audio/FiltreLectures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Sorties.h"

namespace korvalen {
namespace {

using namespace std::chrono_literals;

// What the reader finds, when, and whether the run has told what it shows meanwhile.
struct Lecture {
    std::chrono::microseconds quand;
    float niveau = 0;  // the first driven output's bar; the others stay at 0
    bool battement = false;
};

struct Cas {
    const char* nom;
    bool chenillard = false, slow = false, niveauxLampes = false;
    std::vector<Lecture> lectures;
    std::string postees;  // one character a finding: '1' posted, '0' not
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class Filtre : public ::testing::TestWithParam<Cas> {};

// The output the first bar drives lights above 50. Only the findings that may change a lamp go to
// the run at once: a crossing of that threshold, a beat, a lamp's level when the lamps show levels;
// under the chaser (which holds the outputs), under Slow for an output it darkens, or between crossings, levels go at the screen's pace.
TEST_P(Filtre, NePosteQueCeQuiChangeUneLampe) {
    const Cas& c = GetParam();
    const BarreDeSortie sortie = *barreDeSortie(0);
    Variables v;
    Sortie& s = sortie.groupeA ? v.SortieA[static_cast<std::size_t>(sortie.sortie)] : v.SortieB[static_cast<std::size_t>(sortie.sortie)];
    s.seuil[static_cast<std::size_t>(sortie.barre)] = 50;
    s.sens[static_cast<std::size_t>(sortie.barre)] = 2;
    v.enMarche = VRAI;
    v.chenillardActif = c.chenillard ? VRAI : FAUX;
    v.slowActif = c.slow ? VRAI : FAUX;
    FiltreLectures filtre;
    filtre.regler(v, c.niveauxLampes);
    const FiltreLectures::Horloge::time_point debut{};
    std::string postees;
    for (const Lecture& l : c.lectures) {
        LectureSon lecture;
        std::array<float, NB_BARRES> niveaux{};
        niveaux[static_cast<std::size_t>(sortie.barre)] = l.niveau;
        lecture.niveaux = niveaux;
        if (l.battement) lecture.battement = BattementPrevu{};
        postees += filtre.aPoster(lecture, debut + l.quand) ? '1' : '0';
    }
    EXPECT_EQ(postees, c.postees);
}

INSTANTIATE_TEST_SUITE_P(
    Lectures, Filtre,
    ::testing::Values(
        Cas{"crossings", false, false, false, {{0ms, 10}, {2ms, 20}, {4ms, 60}, {6ms, 70}, {8ms, 40}, {10ms, 45}}, "101010"},
        Cas{"screenPace", false, false, false, {{0ms, 10}, {5ms, 20}, {10ms, 30}, {17ms, 30}, {20ms, 35}}, "10010"},
        Cas{"beats", false, false, false, {{0ms, 10}, {2ms, 10, true}, {4ms, 10}}, "110"},
        // Slow keeps that output dark: its crossings change no lamp.
        Cas{"underSlow", false, true, false, {{0ms, 10}, {2ms, 60}, {4ms, 10}, {20ms, 60}}, "1001"},
        Cas{"underTheChaser", true, false, false, {{0ms, 10}, {2ms, 60}, {4ms, 10}, {20ms, 60}}, "1001"},
        Cas{"lampLevels", false, false, true, {{0ms, 60}, {2ms, 60}, {4ms, 90}, {6ms, 20}, {8ms, 30}}, "10110"}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
}  // namespace korvalen
