#pragma once
// What the run has shown: the main window, or a test's recording double.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "engine/IIndicateurs.h"
#include "engine/Variables.h"

namespace korvalen {

/// The main window as the run drives it: it shows what it is told and says whether a question
/// holds it. The indicators Check1(0..15) are the IIndicateurs part.
class IVueMarche : public IIndicateurs {
public:
    /// The ten bars hold these levels; they are painted at the next peindreNiveaux().
    virtual void poserNiveaux(const std::array<float, NB_BARRES>& niveaux) = 0;
    virtual void peindreNiveaux() = 0;
    /// The run button's caption ("Lancement" / "Arret").
    virtual void montrerMarche(bool enMarche) = 0;
    /// The six buttons that only work while stopped.
    virtual void montrerBoutonsConfigActifs(bool actifs) = 0;
    /// Live button `k` shows `valeur` (0 up, 1 down, 2 greyed).
    virtual void montrerBoutonDirect(int k, Entier valeur) = 0;
    virtual void montrerLegendeBoutonDirect(int k, const QString& legende) = 0;
    /// The mode label.
    virtual void montrerNomMode(const QString& nom) = 0;
    /// The mode list shows the save folder's mode files as the run has read them.
    virtual void montrerModes(const QStringList& noms) = 0;
    /// Whether a question box waits for its answer: it keeps the mouse off the window, and the
    /// run then refuses a remote's presses too.
    virtual bool questionOuverte() const = 0;
};

/// Shows nothing: the run before its window exists, or without one.
class VueMuette : public IVueMarche {
public:
    void setCaption(int, const std::string&) override {}
    void setValue(int, int) override {}
    void poserNiveaux(const std::array<float, NB_BARRES>&) override {}
    void peindreNiveaux() override {}
    void montrerMarche(bool) override {}
    void montrerBoutonsConfigActifs(bool) override {}
    void montrerBoutonDirect(int, Entier) override {}
    void montrerLegendeBoutonDirect(int, const QString&) override {}
    void montrerNomMode(const QString&) override {}
    void montrerModes(const QStringList&) override {}
    bool questionOuverte() const override { return false; }
};

}  // namespace korvalen
