#include "audio/LecteurSon.h"

#include <pthread.h>

#if defined(__SSE__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <vector>

#include "audio/AnneauSon.h"
#include "audio/MesureBandes.h"

namespace korvalen {

namespace {
using Horloge = std::chrono::steady_clock;

// Subnormal floats (a filter's tail in digital silence, 1e-40 and below) count as zero here.
void sansSousNormaux() {
#if defined(__SSE__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#elif defined(__aarch64__)
    std::uint64_t fpcr = 0;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    asm volatile("msr fpcr, %0" : : "r"(fpcr | (std::uint64_t{1} << 24)));
#endif
}
}  // namespace

LecteurSon::LecteurSon(AnneauSon& anneau, double frequence, const ReglagesAnalyse& reglages, Rappel surLecture)
    : anneau_(anneau), frequence_(frequence), reglages_(reglages), surLecture_(std::move(surLecture)),
      analyse_(frequence),
      detecteur_(reglages.rythme ? std::make_unique<DetecteurBattements>(frequence) : nullptr) {
    // The sound from now on, counted here rather than on the thread, which may start later.
    // A thread that cannot be made throws: the caller goes on without this analysis.
    fil_ = std::thread([this, position = anneau_.total()] { boucle(position); });
}

LecteurSon::~LecteurSon() {
    fin_.store(true, std::memory_order_release);
    anneau_.reveiller(AnneauSon::Attente::Analyse);
    fil_.join();
}

void LecteurSon::boucle(std::uint64_t position) {
    pthread_setname_np(pthread_self(), "analyse");  // seen in top and /proc, to tell the threads apart
    sansSousNormaux();
    std::vector<float> pas(PAS);
    std::vector<float> fenetre(MesureBandes::FENETRE);
    // The ring's position of the detector's first sample: its beats are counted from there.
    std::uint64_t origineDetecteur = position;
    // Where the bands have followed the sound to: they hear every sample, as their filters want.
    std::uint64_t bandesA = position;
    std::uint64_t totalVu = anneau_.total();
    Horloge::time_point dernierSon = Horloge::now();
    bool silenceDit = false;
    while (!fin_.load(std::memory_order_acquire)) {
        const std::uint64_t total = anneau_.total();
        const Horloge::time_point maintenant = Horloge::now();
        if (total != totalVu) {
            totalVu = total;
            dernierSon = maintenant;
            silenceDit = false;
        }
        // The bands take each block as it comes (tiny ones gathered); the beat tracker waits for whole hops.
        const std::uint64_t seuilBandes = bandesA + RASSEMBLER;
        const bool bandesNeuves = reglages_.bandes && total >= seuilBandes;
        if (total < position + PAS && !bandesNeuves) {
            if (!silenceDit && maintenant - dernierSon >= SILENCE) {
                silenceDit = true;
                LectureSon l;
                l.silence = true;
                l.total = total;
                surLecture_(l);
            }
            // Asleep until the callback stamps the sound waited for, or until the silence is due.
            const std::uint64_t seuil = reglages_.bandes ? std::min(position + PAS, seuilBandes) : position + PAS;
            anneau_.attendre(AnneauSon::Attente::Analyse, seuil, (silenceDit ? maintenant : dernierSon) + SILENCE);
            continue;
        }
        // Sound the ring no longer holds is gone: the reader starts again from the oldest it holds,
        // and the beats are tracked afresh from there, as for a new song.
        if (const std::uint64_t ancien = anneau_.plusAncien(); position < ancien) {
            position += (ancien - position + PAS - 1) / PAS * PAS;
            if (detecteur_) detecteur_ = std::make_unique<DetecteurBattements>(frequence_);
            origineDetecteur = position;
        }
        if (total < position + PAS && !bandesNeuves) continue;
        const std::uint64_t aLire = total >= position + PAS ? (total - position) / PAS : 0;
        LectureSon l;
        const bool musiqueAvant = detecteur_ && detecteur_->musique();
        for (std::uint64_t h = 0; h < aLire; ++h) {
            position += PAS;
            if (!detecteur_) continue;
            anneau_.copierAvant(position, pas.data(), pas.size());
            if (!detecteur_->traiter(pas.data())) continue;
            BattementPrevu b;
            b.entendu = static_cast<double>(origineDetecteur) + detecteur_->dernierBattement();
            if (const std::optional<double> prochain = detecteur_->prochainBattement()) {
                b.prochain = static_cast<double>(origineDetecteur) + *prochain;
                b.periode = detecteur_->periode();
            }
            l.battement = b;
        }
        if (musiqueAvant && !detecteur_->musique()) l.finMusique = true;
        if (bandesNeuves) {
            // Every sample the ring holds, not only whole hops: a block that ends past a hop's end
            // is measured as soon as it comes.
            const double secondes = static_cast<double>(total - bandesA) / frequence_;
            if (bandesA < anneau_.plusAncien() || total - bandesA > fenetre.size()) {
                // Sound the ring lost, or more than the bands need to settle, is heard afresh.
                anneau_.copierAvant(total, fenetre.data(), fenetre.size());
                l.niveaux = analyse_.bandesApresUnTrou(reglages_.gainAuto, fenetre.data(), secondes);
            } else {
                const std::size_t n = static_cast<std::size_t>(total - bandesA);
                anneau_.copierAvant(total, fenetre.data(), n);
                l.niveaux = analyse_.bandesDe(reglages_.gainAuto, fenetre.data(), n, secondes);
            }
            bandesA = total;
        }
        if (l.niveaux || l.battement || l.finMusique) {
            l.total = total;
            if (fin_.load(std::memory_order_acquire)) return;
            surLecture_(l);
        }
        anneau_.marquerLu(std::max(position, reglages_.bandes ? bandesA : position));
    }
}

}  // namespace korvalen
