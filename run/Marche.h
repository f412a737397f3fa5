#pragma once
// The run: one place that the refresh timer, the chaser timer, the analysis of the sound, the beats
// and a remote press all drive. Qt Core only; the main window shows what it is told.

#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/CaptureAudio.h"
#include "audio/FiltreLectures.h"
#include "audio/IAudio.h"
#include "audio/LecteurSon.h"
#include "config/Configuration.h"
#include "engine/IIndicateurs.h"
#include "engine/IPort.h"
#include "engine/Rafraichissement.h"
#include "engine/Variables.h"
#include "run/AutomateMarche.h"
#include "run/CadenceEcran.h"
#include "run/CarteSon.h"
#include "run/ListeModes.h"
#include "run/PasAuBattement.h"
#include "run/ICommandesDistantes.h"
#include "run/IMarche.h"
#include "run/IVueMarche.h"

namespace korvalen {

class AnneauSon;
class IMessages;
class Minuterie;

/// The run: the device list and the awaited card, opening and closing the card, "Lancement",
/// "Arret" and "Initialisation", both timers, the capture and its analysis, the chaser's beats,
/// the start-up's reading of the configuration and the mode, and the live buttons' state.
class Marche : public QObject, public IMarche, public ICommandesDistantes {
    Q_OBJECT
public:
    Marche(Variables& v, IAudioDeviceEnumerator& cartes, IAudioInput& entree, IPort& port, IMessages& messages,
           Emplacements emplacements, QObject* parent = nullptr);
    ~Marche() override;

    /// Who shows the run; a run without one shows nothing.
    void setVue(IVueMarche* vue);
    /// Whether the device list and the opening of a device run off the run's thread (the real
    /// program), the window answering meanwhile; otherwise they run in the caller's call. Set before demarrage().
    void setAttenteEnFond(bool enFond) { carte_.setAttenteEnFond(enFond); }

    /// The start-up sequence; false when the program must end (no usable capture device).
    bool demarrage();

    // What the main window's controls do.
    /// The run button: "Lancement" while stopped or starting, "Arret" while running.
    void basculerMarche();
    /// "Initialisation": every output off, on screen and on the lamps.
    void initialiser();
    /// The save folder's mode files, as the mode list shows them.
    const QStringList& listeModes() const { return modes_.noms(); }
    /// Who pressed a live button: a click on screen is sampled by the next refresh tick; a pad's
    /// or a surface's press reaches the lamps at once, and is refused while a question holds the window.
    enum class Appui { Souris, Distant };
    /// The one door to the live buttons: button `k` takes `valeur` (0 up, 1 down, 2 greyed); the
    /// button on screen shows it and a change of down or up is told. False when refused.
    bool appuyerBoutonDirect(int k, Entier valeur, Appui appui);
    /// Whether "Lancement" waits for the sound system (the window then refuses to close).
    bool lancementEnAttente() const { return automate_.lancementEnAttente(); }
    /// Where the run stands, from "Lancement" to "Arret".
    EtatMarche etat() const { return automate_.etat(); }
    /// The refresh timer's tick: measure, compare, write the lamps.
    void tickRafraichissement();
    /// The chaser timer's tick: one step of the running light.
    void tickChenillard();

    // IMarche: what the other windows ask.
    bool ActualiserListes() override;
    void afficherNomMode() override;
    void chargerMode(const QString& nom) override;
    void afficherSorties() override;
    void ecrireSorties() override;
    void setLegendeBoutonDirect(int k, const QString& legende) override;
    void setPeriodeChenillard(int ms) override;
    int periodeChenillard() const override;
    const std::vector<QString>& listeCartes() const override { return carte_.noms(); }
    int carteChoisie() const override { return carte_.choisie(); }
    void choisirCarte(int position) override { carte_.choisir(position); }
    void actualiserCartes() override { carte_.actualiser(); }
    void appliquerAnalyse() override;

    // ICommandesDistantes: what a pad or a surface presses.
    bool boutonDirectBas(int k) const override;
    bool cliquerBoutonDirect(int k) override;
    bool choisirModeParPosition(int position) override;
    bool choisirModeParNom(const QString& nom) override;
    bool enMarche() const override;
    bool cliquerMarche() override;
    bool commanderMarche(bool actif) override;
    bool cliquerInitialisation() override;
    std::array<bool, 16> sortiesAllumees() const override;

    /// How long the chaser waits for a beat before its timer drives it again.
    static constexpr std::chrono::milliseconds ATTENTE_BATTEMENT{2000};
    /// How long before a beat's sound arrives its step leaves: the way from the timer to the port.
    static constexpr std::chrono::milliseconds AVANCE_PORT{1};

signals:
    /// The operator's "Quitter" was confirmed or nothing can be listened to: the program ends.
    void quitter();
    /// The main window's list now shows `repertoire`; the mode editor's list follows it.
    void listesActualisees();
    /// The mode label now shows `fichierLUM` without ".lum"; the mode editor's label follows it.
    void nomModeAffiche();
    /// The current mode was read again (a double click in a list, a remote's choice); an open
    /// editor shows it.
    void modeCharge();
    /// Live button `k` went down or up, by any hand.
    void boutonDirectChange(int k, bool bas);
    /// At least one of the sixteen outputs as shown changed.
    void sortiesChangees();
    /// A listing run beside the window has come and the device list shows it.
    void listeCartesChangee();

private:
    void ouvrirCarte();
    /// Carries out what the run's state machine says on a transition.
    void executer(ActionMarche action);
    void demarrer();
    void arreter();
    /// Opens the card again with the blocks the analysis now wants, during a run.
    void reouvrir(int bloc);
    /// The rest of a refresh tick once its sound has come.
    void poursuivreTick();
    /// A tick still waiting for its sound is dropped: the card is closing or opening again.
    void abandonnerTick();
    void signalerSilence();
    void legendesBoutonsDirects();
    /// Steps 2 to 7 of a tick with the last levels: what a remote press makes at once.
    void etapeImmediate();
    void suivreBoutonsDirects();
    /// The live buttons' only writer.
    void setBoutonDirect(int k, Entier valeur);
    /// The analysis' newest findings, merged since the last were taken, on the run's thread.
    void lectureArrivee(unsigned marche);
    void niveauxAnalyse(const std::array<float, NB_BARRES>& niveaux);
    void battement();
    IIndicateurs& affichageEtape();
    void apresEtape();
    /// Tells the remote when the outputs as shown changed.
    void signalerSorties();
    bool analyseAuBloc() const { return lecteur_ && lecteur_->reglages().bandes; }

    Variables& v_;
    IPort& port_;
    IMessages& messages_;
    Emplacements emplacements_;
    CaptureAudio capture_;
    VueMuette vueMuette_;
    IVueMarche* vue_;

    CarteSon carte_;
    ListeModes modes_;  // the save folder's mode files, as last shown
    AutomateMarche automate_;
    /// Where the refresh tick stands: none under way, one running, one waiting for its sound (and
    /// the next one come due meanwhile, which starts as soon as it ends).
    enum class EtatTick { Libre, EnCours, Attente, AttenteEtSuivant };
    EtatTick etatTick_ = EtatTick::Libre;
    bool silenceSignale_ = false;
    unsigned marche_ = 0;  // counts the starts, so a tick can tell that its run has ended

    // Which findings of the analysis may change a lamp: it outlives the reader that asks it.
    FiltreLectures filtre_;
    // The analysis that reads every hop, and what it found that the run's thread has not taken yet.
    std::unique_ptr<LecteurSon> lecteur_;
    std::mutex mLecture_;
    std::optional<LectureSon> lecture_;
    bool lecturePostee_ = false;

    PasAuBattement pas_;  // the steps on the beat
    DerniereEcriture derniereEcriture_;  // of the analysis' steps, which write only changes

    std::array<bool, NB_INDICATEURS> sortiesSignalees_{};  // as last told to the remote
    CadenceEcran ecran_;  // the analysis' steps on screen at the screen's pace
    // The refresh timer and the chaser timer; named "Timer1" and "Timer2" as the window's design
    // names them, so that a test finds them.
    Minuterie* minuterieRafraichissement_ = nullptr;
    Minuterie* minuterieChenillard_ = nullptr;
};

}  // namespace korvalen
