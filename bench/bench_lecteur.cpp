// The analysis thread at the sound's pace: a drum mix is handed to the ring in blocks of a fixed
// size, each when its last sample is due by the clock (as a device's callback does), with the
// bands and the beats on; prints, for each block size, the analysis thread's wake-ups per block
// (its voluntary context switches) and the findings a second, and of those the posts to the run
// (a mode with a lamp on each bar at 50).
// Usage: bench_lecteur [SECONDS_PER_SIZE (10)]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>

#include "audio/AnneauSon.h"
#include "audio/FiltreLectures.h"
#include "audio/LecteurSon.h"
#include "doubles/Synthese.h"
#include "engine/Sorties.h"

namespace {

using namespace korvalen;
using Horloge = std::chrono::steady_clock;

/// The voluntary context switches of this process's thread named `nom`.
long commutations(const std::string& nom) {
    DIR* d = opendir("/proc/self/task");
    long n = -1;
    while (dirent* e = d ? readdir(d) : nullptr) {
        if (e->d_name[0] == '.') continue;
        const std::string tache = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(tache + "/comm");
        std::string c;
        std::getline(comm, c);
        if (c != nom) continue;
        std::ifstream status(tache + "/status");
        for (std::string l; std::getline(status, l);) {
            if (l.rfind("voluntary_ctxt_switches:", 0) == 0) n = std::atol(l.c_str() + 24);
        }
    }
    if (d) closedir(d);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const double secondes = argc > 1 ? std::atof(argv[1]) : 10;
    const test::Mix mix = test::mixBatterie(120, secondes, test::kicksUnSurDeux(120, secondes));
    Variables v;
    v.enMarche = VRAI;
    for (int n = 0; n < 16; ++n) {
        if (const std::optional<BarreDeSortie> b = barreDeSortie(n)) {
            Sortie& s = b->groupeA ? v.SortieA[static_cast<std::size_t>(b->sortie)] : v.SortieB[static_cast<std::size_t>(b->sortie)];
            s.seuil[static_cast<std::size_t>(b->barre)] = 50;
            s.sens[static_cast<std::size_t>(b->barre)] = 2;
        }
    }
    std::printf("%-8s %-18s %-16s %-14s\n", "block", "wake-ups a block", "findings a s", "posts a s");
    for (const std::size_t bloc : {std::size_t{1}, std::size_t{111}, std::size_t{256}, std::size_t{941}}) {
        AnneauSon anneau(65536);
        FiltreLectures filtre;
        filtre.regler(v, false);
        std::atomic<long> trouvailles{0}, postes{0};
        long avant = 0;
        {
            LecteurSon lecteur(anneau, test::RATE, {true, false, true}, [&](const LectureSon& l) {
                ++trouvailles;
                if (filtre.aPoster(l, Horloge::now())) ++postes;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            avant = commutations("analyse");
            const Horloge::time_point debut = Horloge::now();
            std::size_t livre = 0, blocs = 0;
            while (livre + bloc <= mix.son.size()) {
                const auto du = static_cast<std::size_t>(std::chrono::duration<double>(Horloge::now() - debut).count() * test::RATE);
                for (; livre + bloc <= std::min(du, mix.son.size()); livre += bloc, ++blocs) {
                    anneau.livrer(mix.son.data() + livre, bloc, Horloge::now());
                }
                std::this_thread::sleep_for(std::chrono::microseconds(bloc < 100 ? 500 : 1000));
            }
            const long reveils = commutations("analyse") - avant;
            const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();
            std::printf("%-8zu %-18.2f %-16.1f %-14.1f\n", bloc, static_cast<double>(reveils) / static_cast<double>(blocs),
                        static_cast<double>(trouvailles) / duree, static_cast<double>(postes) / duree);
        }
    }
    return 0;
}
