#include "run/Marche.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "audio/AnneauSon.h"
#include "engine/Chenillards.h"
#include "engine/Ecriture_Sortie.h"
#include "engine/Sorties.h"
#include "config/FichierModes.h"
#include "run/Minuterie.h"
#include "run/IMessages.h"

namespace korvalen {

namespace {

QString texte(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Marche::Marche(Variables& v, IAudioDeviceEnumerator& cartes, IAudioInput& entree, IPort& port, IMessages& messages,
               Emplacements emplacements, QObject* parent)
    : QObject(parent),
      v_(v),
      port_(port),
      messages_(messages),
      emplacements_(std::move(emplacements)),
      capture_(entree),
      vue_(&vueMuette_),
      carte_(v, cartes, capture_, messages),
      pas_(capture_.anneau(), static_cast<double>(AVANCE_PORT.count()) * FREQUENCE_CAPTURE / 1000.0),
      ecran_(v.niveaux) {
    connect(&carte_, &CarteSon::listeFaite, this, [this] {
        emit listeCartesChangee();
        executer(automate_.traiter(EvenementMarche::ListeFaite));
    });
    connect(&carte_, &CarteSon::aucuneCarte, this, [this] {
        messages_.afficher(tr("You have no audio input devices!"), tr("Ack!"), Icone::Critique);
        emit quitter();
    });
    minuterieRafraichissement_ = new Minuterie(0, true, this);
    minuterieRafraichissement_->setObjectName(QStringLiteral("Timer1"));
    connect(minuterieRafraichissement_, &Minuterie::tick, this, &Marche::tickRafraichissement);
    minuterieChenillard_ = new Minuterie(30, false, this);
    minuterieChenillard_->setObjectName(QStringLiteral("Timer2"));
    connect(minuterieChenillard_, &Minuterie::tick, this, &Marche::tickChenillard);
    // The capture tells, from a thread of its own, when a waiting tick's sound has come.
    capture_.prevenir([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (etatTick_ == EtatTick::Attente || etatTick_ == EtatTick::AttenteEtSuivant) poursuivreTick();
            },
            Qt::QueuedConnection);
    });
    connect(&pas_, &PasAuBattement::pas, this, &Marche::battement);
}

Marche::~Marche() {
    lecteur_.reset();
}

void Marche::setVue(IVueMarche* vue) {
    vue_ = vue != nullptr ? vue : &vueMuette_;
    ecran_.setVue(*vue_);
}

bool Marche::demarrage() {
    // Waited for here only when nothing else can run meanwhile; otherwise the window shows at once
    // and the list fills when the sound system answers.
    if (!carte_.attenteEnFond()) {
        carte_.lister();
        if (carte_.noms().empty()) {
            messages_.afficher(tr("You have no audio input devices!"), tr("Ack!"),
                               Icone::Critique);
            return false;
        }
    }
    v_.fichierINI = cheminConfig(emplacements_.dossierConfig);
    ChargerSorties(v_);
    ChargerOptions(v_, emplacements_.dossierModes);
    ChargerBoutons(v_);
    ChargerAnalyse(v_);
    carte_.demarrage();
    afficherSorties();
    NumeroterSorties(v_);
    ActualiserListes();
    afficherNomMode();
    legendesBoutonsDirects();
    if (!v_.fichierLUM.empty()) ChargerModes(v_);
    return true;
}

// ---- "Lancement", "Arret", "Initialisation" ----

void Marche::basculerMarche() { executer(automate_.traiter(EvenementMarche::Bouton)); }

void Marche::executer(ActionMarche action) {
    switch (action) {
        case ActionMarche::Aucune: return;
        case ActionMarche::Lister:
            vue_->montrerBoutonsConfigActifs(false);
            port_.reconnecter();
            if (carte_.listePourLancement()) executer(automate_.traiter(EvenementMarche::ListeFaite));
            return;
        case ActionMarche::Ouvrir: ouvrirCarte(); return;
        case ActionMarche::Renoncer: vue_->montrerBoutonsConfigActifs(true); return;
        case ActionMarche::Echouer:
            vue_->montrerBoutonsConfigActifs(true);
            messages_.afficher(tr("Wave input device didn't open!"), tr("Ack!"), Icone::Exclamation);
            return;
        case ActionMarche::Demarrer: demarrer(); return;
        case ActionMarche::Arreter: arreter(); return;
        case ActionMarche::Reouvrir: reouvrir(echantillonsParBloc(v_.Temps_timer, v_.analyse)); return;
        case ActionMarche::Reprendre:
            // A new stream: the sound's time starts again from its stamps, and settings applied
            // while the card reopened take effect now.
            pas_.nouveauFlux();
            appliquerAnalyse();
            return;
        case ActionMarche::EchouerEnMarche:
            arreter();
            messages_.afficher(tr("Wave input device didn't open!"), tr("Ack!"), Icone::Exclamation);
            return;
    }
}

void Marche::ouvrirCarte() {
    // Blocks fitted to the refresh period and the analysis; "Appliquer" changes them during the run.
    carte_.ouvrir(echantillonsParBloc(v_.Temps_timer, v_.analyse), false, [this](bool ouverte) {
        executer(automate_.traiter(ouverte ? EvenementMarche::Ouverte : EvenementMarche::OuvertureRatee));
    });
}

void Marche::demarrer() {
    silenceSignale_ = false;
    pas_.nouveauFlux();
    ++marche_;
    minuterieChenillard_->setEnabled(true);
    v_.enMarche = VRAI;
    vue_->montrerMarche(true);
    minuterieRafraichissement_->setInterval(v_.Temps_timer);
    minuterieRafraichissement_->setEnabled(true);
    appliquerAnalyse();
}

void Marche::arreter() {
    abandonnerTick();
    lecteur_.reset();
    pas_.oublier();
    capture_.CloseDevice();
    minuterieChenillard_->setEnabled(false);
    v_.enMarche = FAUX;
    vue_->montrerMarche(false);
    vue_->montrerBoutonsConfigActifs(true);
    minuterieRafraichissement_->setEnabled(false);
}

void Marche::reouvrir(int bloc) {
    // New blocks need a new stream: the card closes and opens again beside the run, the ticks
    // meanwhile skipped, and the run goes on.
    abandonnerTick();
    carte_.ouvrir(bloc, true, [this](bool ouverte) {
        executer(automate_.traiter(ouverte ? EvenementMarche::Reouverte : EvenementMarche::ReouvertureRatee));
    });
}

void Marche::initialiser() {
    for (int i = 0; i < NB_SORTIES_GROUPE; ++i) {
        v_.SortieA[i].coche = FAUX;
        v_.SortieB[i].coche = FAUX;
    }
    afficherSorties();
    EcrireSorties(v_, port_);
}

// ---- The refresh tick and the chaser tick ----

void Marche::tickRafraichissement() {
    // A tick due while the last one still waits for its sound starts as soon as that one ends, so
    // that a period as short as the capture loses no tick; one that would start inside another is
    // skipped, and so is one while the card is not streaming (opening again).
    switch (etatTick_) {
        case EtatTick::Attente:
            // The timer would only wake the thread again for a tick already due: it waits too.
            etatTick_ = EtatTick::AttenteEtSuivant;
            minuterieRafraichissement_->retenir();
            return;
        case EtatTick::AttenteEtSuivant:
        case EtatTick::EnCours: return;
        case EtatTick::Libre: break;
    }
    if (!automate_.carteOuverte()) return;
    etatTick_ = EtatTick::EnCours;
    capture_.demanderCapture();
    poursuivreTick();
}

void Marche::poursuivreTick() {
    const bool suivant = etatTick_ == EtatTick::AttenteEtSuivant;
    // The tick's sound not there yet: the thread goes on with other work (a click on "Arret"
    // drops the tick, the lamps keeping their state) and the tick resumes when the sound has
    // come, never waiting for it.
    const std::optional<CaptureResult> r = capture_.releverCapture(v_);
    if (!r) {
        etatTick_ = suivant ? EtatTick::AttenteEtSuivant : EtatTick::Attente;
        capture_.guetterArrivee();
        return;
    }
    etatTick_ = EtatTick::EnCours;
    vue_->poserNiveaux(v_.niveaux);
    if (*r == CaptureResult::TimedOut) signalerSilence();
    etapeRafraichissement(v_, nullptr, *vue_, port_);
    suivreBoutonsDirects();
    signalerSorties();
    vue_->peindreNiveaux();
    etatTick_ = EtatTick::Libre;
    if (suivant) {
        minuterieRafraichissement_->relacher();
        tickRafraichissement();
    }
}

void Marche::abandonnerTick() {
    if (etatTick_ == EtatTick::Attente || etatTick_ == EtatTick::AttenteEtSuivant) capture_.oublierArrivee();
    etatTick_ = EtatTick::Libre;
    minuterieRafraichissement_->relacher();
}

void Marche::tickChenillard() {
    // While beats come, they step the chaser; the timer takes over when they stop.
    if (lecteur_ && lecteur_->reglages().rythme && pas_.recents(ATTENTE_BATTEMENT)) return;
    Chenillards(v_);
    // With the bands on, no refresh tick shows the step: it goes out now, so that the chaser goes
    // on when the device stalls.
    if (analyseAuBloc()) {
        etapeRafraichissement(v_, nullptr, ecran_.indicateurs(), port_, &derniereEcriture_);
        suivreBoutonsDirects();
        apresEtape();
    }
}

void Marche::signalerSilence() {
    // Told once per run: the bars keep the last levels until the input delivers again.
    if (silenceSignale_) return;
    silenceSignale_ = true;
    messages_.signaler(tr("L'entrée audio ne délivre plus de son. Les barres gardent les derniers "
                          "niveaux mesurés ; vérifiez la carte son ou le micro."),
                       tr("Ack!"));
}

void Marche::suivreBoutonsDirects() {
    // The step sampled the live buttons: the chaser's timer runs exactly while the chaser is on,
    // and the buttons on screen show what the step made of them (Inversé put up).
    minuterieChenillard_->setEnabled(v_.chenillardActif != FAUX);
    for (int k = 0; k < 5; ++k) vue_->montrerBoutonDirect(k, v_.boutonsDirects[static_cast<std::size_t>(k)]);
}

void Marche::signalerSorties() {
    if (v_.sortiesAffichees == sortiesSignalees_) return;
    sortiesSignalees_ = v_.sortiesAffichees;
    emit sortiesChangees();
}

// ---- The analysis ----

void Marche::appliquerAnalyse() {
    // The blocks follow the settings at once: new ones reopen the card, and this is done again
    // once it is open (or once the opening under way has ended).
    if (!automate_.carteOuverte()) return;
    if (echantillonsParBloc(v_.Temps_timer, v_.analyse) != carte_.blocOuvert()) {
        // No analysis, no steps on its beats: they start afresh with the new one.
        lecteur_.reset();
        pas_.oublier();
        executer(automate_.traiter(EvenementMarche::NouveauxBlocs));
        return;
    }
    const bool voulu = v_.analyse.bandes || v_.analyse.rythme;
    const ReglagesAnalyse reglages{v_.analyse.bandes, v_.analyse.bandes && v_.analyse.gainAuto, v_.analyse.rythme};
    if (!voulu) {
        lecteur_.reset();
        pas_.oublier();
    } else if (!lecteur_ || !(lecteur_->reglages() == reglages)) {
        // New settings start afresh: the gain from its most, the beats from the next one heard.
        lecteur_.reset();
        derniereEcriture_ = {};
        ecran_.oublierLegendes();
        pas_.oublier();
        {
            const std::lock_guard l(mLecture_);
            lecture_.reset();
        }
        const unsigned marche = marche_;
        try {
            lecteur_ = std::make_unique<LecteurSon>(capture_.anneau(), FREQUENCE_CAPTURE, reglages,
                                                    [this, marche](const LectureSon& l) {
                if (!filtre_.aPoster(l, std::chrono::steady_clock::now())) return;
                // Merged with what the run's thread has not taken yet: one post at a time, so that
                // a thread held up never gets a burst of old states.
                {
                    const std::lock_guard verrou(mLecture_);
                    if (!lecture_) {
                        lecture_ = l;
                    } else {
                        if (l.niveaux) lecture_->niveaux = l.niveaux;
                        // A beat after the music's end is a new song's: the end is past.
                        if (l.battement) lecture_->finMusique = false;
                        if (l.battement) lecture_->battement = l.battement;
                        lecture_->finMusique = lecture_->finMusique || l.finMusique;
                        lecture_->silence = lecture_->silence || l.silence;
                        lecture_->total = l.total;
                    }
                    if (lecturePostee_) return;
                    lecturePostee_ = true;
                }
                QMetaObject::invokeMethod(this, [this, marche] { lectureArrivee(marche); }, Qt::QueuedConnection);
            });
        } catch (const std::system_error&) {
            // No thread to spare: the run goes on without this analysis.
            messages_.signaler(tr("Korvalen n'a pas pu lancer l'analyse du son : les lampes suivent "
                                  "les échantillons au rythme du rafraîchissement."),
                               tr("Analyse du son"));
        }
    }
    // With the bands on, each block of sound drives the lamps and the refresh timer rests.
    minuterieRafraichissement_->setEnabled(!analyseAuBloc());
}

void Marche::lectureArrivee(unsigned marche) {
    std::optional<LectureSon> l;
    {
        const std::lock_guard verrou(mLecture_);
        lecturePostee_ = false;
        l.swap(lecture_);
    }
    // Findings posted just before the run or the settings ended are dropped.
    if (!l || !lecteur_ || marche != marche_ || !automate_.carteOuverte()) return;
    if (l->silence) signalerSilence();
    if (l->niveaux && analyseAuBloc()) niveauxAnalyse(*l->niveaux);
    if (l->battement && lecteur_->reglages().rythme) pas_.entendu(*l->battement);
    // The music stopped: no more steps on the beat, the chaser's timer takes over at once.
    if (l->finMusique) pas_.oublier();
}

void Marche::niveauxAnalyse(const std::array<float, NB_BARRES>& niveaux) {
    etapeRafraichissement(v_, &niveaux, ecran_.indicateurs(), port_, &derniereEcriture_);
    suivreBoutonsDirects();
    apresEtape();
}

void Marche::battement() {
    // The chaser timer runs exactly while the chaser is on: a beat steps it in its place, and the
    // step reaches the lamps at once rather than at the next refresh.
    if (!minuterieChenillard_->isEnabled()) return;
    Chenillards(v_);
    etapeRafraichissement(v_, nullptr, affichageEtape(), port_, analyseAuBloc() ? &derniereEcriture_ : nullptr);
    suivreBoutonsDirects();
    apresEtape();
}

IIndicateurs& Marche::affichageEtape() {
    if (analyseAuBloc()) return ecran_.indicateurs();
    return *vue_;
}

void Marche::apresEtape() {
    signalerSorties();
    if (!analyseAuBloc()) return;
    filtre_.regler(v_, port_.veutNiveaux());
    ecran_.demanderImage();
}

// ---- The live buttons ----

void Marche::setBoutonDirect(int k, Entier valeur) {
    Entier& etat = v_.boutonsDirects[static_cast<std::size_t>(k)];
    if (etat == valeur) return;
    const bool avant = etat == 1;
    etat = valeur;
    vue_->montrerBoutonDirect(k, valeur);
    if (avant != (valeur == 1)) emit boutonDirectChange(k, valeur == 1);
}

void Marche::etapeImmediate() {
    // Steps 2 to 7 of a tick with the last levels, only while running: stopped, the lamps keep
    // their state as ever.
    if (!automate_.carteOuverte() || !capture_.ouvert()) return;
    etapeRafraichissement(v_, nullptr, affichageEtape(), port_, analyseAuBloc() ? &derniereEcriture_ : nullptr);
    suivreBoutonsDirects();
    apresEtape();
}

// ---- What the other windows ask ----

bool Marche::ActualiserListes() {
    // A folder that does not exist leaves the list, and the window's, as they were.
    const bool existe = modes_.lire(texte(v_.repertoire));
    if (existe) vue_->montrerModes(modes_.noms());
    emit listesActualisees();
    return existe;
}

void Marche::afficherNomMode() {
    QString nom = texte(v_.fichierLUM);
    nom.remove(QStringLiteral(".lum"), Qt::CaseSensitive);
    vue_->montrerNomMode(nom);
    emit nomModeAffiche();
}

void Marche::afficherSorties() {
    Affichage_sortie(v_, *vue_);
    signalerSorties();
}

void Marche::ecrireSorties() { EcrireSorties(v_, port_); }

void Marche::setLegendeBoutonDirect(int k, const QString& legende) { vue_->montrerLegendeBoutonDirect(k, legende); }

void Marche::setPeriodeChenillard(int ms) { minuterieChenillard_->setInterval(ms); }

int Marche::periodeChenillard() const { return minuterieChenillard_->interval(); }

void Marche::legendesBoutonsDirects() {
    for (int k = 0; k < 5; ++k) {
        const Entier b = v_.Bouton[static_cast<std::size_t>(k + 1)];
        for (int j = 0; j < NB_SORTIES_GROUPE; ++j) {
            if (b == v_.SortieA[j].numero) setLegendeBoutonDirect(k, texte(v_.SortieA[j].nom));
            if (b == v_.SortieB[j].numero) setLegendeBoutonDirect(k, texte(v_.SortieB[j].nom));
        }
    }
}

void Marche::chargerMode(const QString& nom) {
    if (nom.isEmpty()) return;
    v_.fichierLUM = nom.toStdString();
    afficherNomMode();
    ChargerModes(v_);
    emit modeCharge();
}

// ---- What a pad or a surface presses ----

bool Marche::boutonDirectBas(int k) const { return v_.boutonsDirects[static_cast<std::size_t>(k)] == 1; }

bool Marche::appuyerBoutonDirect(int k, Entier valeur, Appui appui) {
    if (appui == Appui::Souris) {
        setBoutonDirect(k, valeur);
        return true;
    }
    if (vue_->questionOuverte()) return false;
    setBoutonDirect(k, valeur);
    // Reaches the lamps at once rather than at the next refresh tick.
    etapeImmediate();
    return true;
}

bool Marche::cliquerBoutonDirect(int k) {
    // A press turns the state over as a click would (greyed counts as up).
    return appuyerBoutonDirect(k, boutonDirectBas(k) ? 0 : 1, Appui::Distant);
}

// The remote chooses within the list as it stands: it never re-reads the folder nor moves the
// operator's selection, so that a flood of names costs a lookup each and leaves the list alone.
bool Marche::choisirModeParPosition(int position) {
    if (vue_->questionOuverte()) return false;
    const std::optional<QString> nom = modes_.nom(position);
    if (!nom) return false;
    chargerMode(*nom);
    return true;
}

bool Marche::choisirModeParNom(const QString& nom) {
    return choisirModeParPosition(modes_.position(nom));
}

bool Marche::enMarche() const { return automate_.enMarche(); }

bool Marche::cliquerMarche() {
    if (vue_->questionOuverte()) return false;
    basculerMarche();
    return true;
}

bool Marche::commanderMarche(bool actif) {
    // What already holds is no press; a stop while the card still opens is kept for its end.
    const EvenementMarche e = actif ? EvenementMarche::DemandeMarche : EvenementMarche::DemandeArret;
    if (!automate_.changerait(e)) return true;
    if (vue_->questionOuverte()) return false;
    executer(automate_.traiter(e));
    return true;
}

bool Marche::cliquerInitialisation() {
    // Only possible while stopped, as the button on screen.
    if (automate_.etat() != EtatMarche::Arrete || vue_->questionOuverte()) return false;
    initialiser();
    return true;
}

std::array<bool, 16> Marche::sortiesAllumees() const { return v_.sortiesAffichees; }

}  // namespace korvalen
