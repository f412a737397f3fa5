#pragma once
// The pacing of the screen for the steps that come at the sound's pace: the lamps are written at
// once, the indicators and the bars at most at the screen's pace.

#include <QObject>
#include <QTimer>
#include <array>
#include <string>

#include "engine/IIndicateurs.h"
#include "engine/Variables.h"
#include "run/IVueMarche.h"

namespace korvalen {

/// Holds what the analysis' steps set for the indicators and shows it at the next frame, and
/// repaints the bars from `niveaux` at most 30 times a second.
class CadenceEcran : public QObject {
    Q_OBJECT
public:
    CadenceEcran(const std::array<float, NB_BARRES>& niveaux, QObject* parent = nullptr);
    void setVue(IVueMarche& vue) { vue_ = &vue; }
    /// The indicators as the steps set them: each new name at once, the states at the next frame.
    IIndicateurs& indicateurs() { return differes_; }
    /// A step went out: the next frames show it.
    void demanderImage();
    /// The names may have changed since: the next step shows them all.
    void oublierLegendes() { differes_.legendes = {}; }

    // The indicators at most 60 times a second, and the bars, which move at every block, half of
    // it: painting them 60 times a second cost a whole 0.5 % of a core more, for a movement the eye
    // does not follow.
    static constexpr int IMAGE_MS = 16;
    static constexpr int IMAGE_BARRES_MS = 33;

private:
    struct IndicateursDifferes : IIndicateurs {
        explicit IndicateursDifferes(CadenceEcran& c) : cadence(c) { valeurs.fill(-1); }
        void setCaption(int n, const std::string& t) override;
        void setValue(int n, int valeur) override { valeurs[static_cast<std::size_t>(n)] = valeur; }
        CadenceEcran& cadence;
        std::array<int, NB_INDICATEURS> valeurs{};  // -1: not set since the last frame
        std::array<std::string, NB_INDICATEURS> legendes{};
    };
    void montrerEcran();
    void montrerBarres();

    const std::array<float, NB_BARRES>& niveaux_;
    VueMuette vueMuette_;
    IVueMarche* vue_ = &vueMuette_;
    IndicateursDifferes differes_{*this};
    QTimer ecran_;
    QTimer ecranBarres_;
};

}  // namespace korvalen
