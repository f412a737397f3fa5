/*
 * Paces the screen for steps that come at the sound's pace. Indicator values are held in
 * `differes_` and written by a single-shot 16 ms timer, and the bars are repainted from the shared
 * levels by a 33 ms one. Captions reach the view as soon as they change. Each step calls
 * `demanderImage` to arm both timers.
 */
#include "run/CadenceEcran.h"

#include <utility>

namespace korvalen {

void CadenceEcran::IndicateursDifferes::setCaption(int n, const std::string& t) {
    // Every step gives the sixteen names again: only a new one reaches its check box.
    std::string& vu = legendes[static_cast<std::size_t>(n)];
    if (vu == t) return;
    vu = t;
    cadence.vue_->setCaption(n, t);
}

CadenceEcran::CadenceEcran(const std::array<float, NB_BARRES>& niveaux, QObject* parent)
    : QObject(parent), niveaux_(niveaux) {
    ecran_.setSingleShot(true);
    ecran_.setInterval(IMAGE_MS);
    connect(&ecran_, &QTimer::timeout, this, &CadenceEcran::montrerEcran);
    ecranBarres_.setSingleShot(true);
    ecranBarres_.setInterval(IMAGE_BARRES_MS);
    connect(&ecranBarres_, &QTimer::timeout, this, &CadenceEcran::montrerBarres);
}

// Starting only an idle timer keeps the first deadline, so a burst of steps still gives one frame
// per interval.
void CadenceEcran::demanderImage() {
    if (!ecran_.isActive()) ecran_.start();
    if (!ecranBarres_.isActive()) ecranBarres_.start();
}

void CadenceEcran::montrerEcran() {
    for (int n = 0; n < NB_INDICATEURS; ++n) {
        // Resetting to -1 writes only the indicators set since the last frame, with the latest
        // value each.
        const int valeur = std::exchange(differes_.valeurs[static_cast<std::size_t>(n)], -1);
        if (valeur >= 0) vue_->setValue(n, valeur);
    }
}

// The levels are read when the timer fires, so the bars show the newest block.
void CadenceEcran::montrerBarres() {
    vue_->poserNiveaux(niveaux_);
    vue_->peindreNiveaux();
}

}  // namespace korvalen
