// Entry point: builds the one program-wide state, the real drivers and the main window.
#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTextStream>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

#include "app/EditeurModes.h"
#include "app/Emplacements.h"
#include "sortie/PortCommutable.h"
#include "app/SourceWeb.h"
#include "app/LigneDeCommande.h"
#include "config/Configuration.h"
#include "config/fileINI.h"
#include "engine/PortOLA.h"
#include "engine/PortParallele.h"
#include "audio/PortAudioCapture.h"
#include "audio/SilenceBibliotheques.h"
#include "app/FenetresConfiguration.h"
#include "settings/Lecteurs.h"
#include "engine/Variables.h"
#include "mainwindow/FPrincipale.h"
#include "run/Marche.h"
#include "remote/MidiRtMidi.h"
#include "settings/FenetreTelecommande.h"
#include "remote/OscLiblo.h"
#include "remote/Pilotage.h"
#include "remote/Telecommande.h"
#include "web/TelecommandeWeb.h"
#include "ui/FileDialogs.h"
#include "ui/Controles.h"
#include "ui/Messages.h"
#include "ui/WindowBuilder.h"
#include "translations/Langue.h"
#include "translations/TexteQt.h"

namespace {

// A box with no screen: every notice a window would show is a line on the terminal, which the
// journal keeps under systemd. No one answers a question: it takes "Non".
class MessagesTerminal : public korvalen::IMessages {
public:
    void afficher(const QString& texte, const QString& titre, korvalen::Icone) override { ecrire(texte, titre); }
    bool demander(const QString& texte, const QString& titre) override {
        ecrire(texte, titre);
        return false;
    }
    void signaler(const QString& texte, const QString& titre) override { ecrire(texte, titre); }

private:
    static void ecrire(const QString& texte, const QString& titre) {
        QTextStream erreurs(stderr);
        erreurs << "korvalen: " << titre << ": " << texte << Qt::endl;
    }
};

constexpr const char* CLIENT_MIDI = "Korvalen";

// The pads' light port as a MIDI patchbay lists it, in the operator's language.
std::string nomRetourMidi() { return korvalen::traduire(korvalen::MidiRtMidi::nomRetour(CLIENT_MIDI)).toStdString(); }

// SIGINT and SIGTERM reach the event loop through a pipe: the handler only writes a byte.
int tubeSignaux[2] = {-1, -1};

void signalRecu(int) {
    const char octet = 1;
    [[maybe_unused]] const ssize_t n = ::write(tubeSignaux[1], &octet, 1);
}

bool sansFenetreDemande(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--headless" || QByteArray(argv[i]) == "-headless") return true;
    }
    return false;
}

// A MIDI pad and OSC surfaces, when [MIDI] and [OSC] ask for them, with or without a window.
void brancherPilotes(korvalen::Telecommande& telecommande, korvalen::MidiRtMidi& midi, korvalen::OscLiblo& osc,
                     const std::string& fichierINI) {
    telecommande.brancherMidi(midi, korvalen::ChargerMidi(fichierINI));
    telecommande.brancherOsc(osc, korvalen::ChargerOsc(fichierINI));
}

// The run with no window: started as "Lancement" would, driven by pads and tablets, and stopped
// as "Arret" leaves the lamps on SIGINT or SIGTERM.
int marcheSansFenetre(korvalen::Pilotage& pilotage, korvalen::PortCommutable& port, const std::string& fichierINI) {
    korvalen::Marche& marche = pilotage.marche;
    int code = 0;
    QObject::connect(&marche, &korvalen::Marche::quitter, [&code] {
        code = 1;
        QCoreApplication::exit(1);
    });
    if (!marche.demarrage()) return 1;
    port.ouvrir(korvalen::ChargerPort(fichierINI));
    // The drivers, whose threads reach the remote control, go before it at the end.
    korvalen::MidiRtMidi midi(CLIENT_MIDI, nomRetourMidi());
    korvalen::OscLiblo osc;
    brancherPilotes(pilotage.telecommande, midi, osc, fichierINI);

    if (::pipe(tubeSignaux) != 0) return 1;
    QSocketNotifier signaux(tubeSignaux[0], QSocketNotifier::Read);
    QObject::connect(&signaux, &QSocketNotifier::activated, [&marche] {
        char octet = 0;
        [[maybe_unused]] const ssize_t n = ::read(tubeSignaux[0], &octet, 1);
        // The run ends as "Arret" ends it: the lamps keep their state, the files are untouched.
        marche.commanderMarche(false);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = signalRecu;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    marche.commanderMarche(true);
    const int fin = QCoreApplication::exec();
    return code != 0 ? code : fin;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The desktop's language if Korvalen speaks it (Langue.h says which otherwise); --help speaks it too.
    korvalen::Traductions traductions(korvalen::langueDuBureau());
    // --help and --version answer before anything needs a display or the sound system.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
        QTextStream sortie(stdout);
        QTextStream erreurs(stderr);
        if (const std::optional<int> fin = korvalen::traiterLigneDeCommande(arguments, sortie, erreurs, traductions))
            return *fin;
    }
    const bool sansFenetre = sansFenetreDemande(argc, argv);
    korvalen::silencerBibliothequesSon();
    // First, while the process has one thread: the session sets the sound server's latency in
    // the environment. It outlives the device list and the capture.
    korvalen::PortAudioSession session;
    // Without a window no display is needed: the run alone under an event loop of Qt Core.
    std::unique_ptr<QCoreApplication> application =
        sansFenetre ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    QCoreApplication& app = *application;
    if (!sansFenetre) korvalen::installerAccessibiliteBarres();

    // Every window in that language, Qt's standard buttons ("Oui", "Yes") included.
    traductions.installer();

    const korvalen::Emplacements emplacements = korvalen::choisirEmplacements(
        QCoreApplication::applicationDirPath(), QStringLiteral(KORVALEN_ENTREE_MENU));
    korvalen::Variables variables;
    std::unique_ptr<korvalen::IMessages> messagesChoisis;
    if (sansFenetre) {
        messagesChoisis = std::make_unique<MessagesTerminal>();
    } else {
        messagesChoisis = std::make_unique<korvalen::MessagesQt>();
    }
    korvalen::IMessages& messages = *messagesChoisis;

    // A notice from another thread, shown on the event thread without holding anything up, in the
    // language of the windows.
    const auto signalerDepuisUnFil = [&app, &messages](const korvalen::Texte& texte, const char* titre) {
        QMetaObject::invokeMethod(
            &app,
            [&messages, texte, titre] {
                messages.signaler(korvalen::traduire(texte), QCoreApplication::translate(korvalen::CONTEXTE_TEXTES, titre));
            },
            Qt::QueuedConnection);
    };

    korvalen::PortAudioDeviceEnumerator cartes(
        session, [&](const korvalen::Texte& texte) {
            signalerDepuisUnFil(texte, QT_TRANSLATE_NOOP("Korvalen", "Carte son"));
        });
    korvalen::PortAudioInput entree(session);

    // The lamps hang on the parallel port, or on whatever olad reaches when [Port] says "Sortie=ola";
    // "Sortie des lampes" reopens them elsewhere during the run.
    const std::string fichierINI = korvalen::cheminConfig(emplacements.dossierConfig);
    korvalen::PortCommutable port([&](const korvalen::ReglagesPort& r) -> std::unique_ptr<korvalen::IPort> {
        if (r.sortie == korvalen::ReglagesPort::Sortie::Ola) {
            auto ola = std::make_unique<korvalen::PortOLA>(
                r.univers, r.canal, r.portOLA,
                [&](const korvalen::Texte& texte) {
                    signalerDepuisUnFil(texte, QT_TRANSLATE_NOOP("Korvalen", "Sortie OLA"));
                },
                korvalen::IntensitesOLA{r.niveaux, std::chrono::milliseconds(r.descente)});
            ola->reconnecter();
            return ola;
        }
        // Most machines have no parallel port: say so once, without holding up the window, and drive
        // the on-screen outputs only. The claim may wait for another program: the port's own thread does it.
        auto parallele = std::make_unique<korvalen::PortParallele>(r.peripherique);
        parallele->ouvrirEnFond(
            [&](const korvalen::Texte& erreur) {
                signalerDepuisUnFil(erreur, QT_TRANSLATE_NOOP("Korvalen", "Port parallèle"));
            });
        return parallele;
    });

    // The run, and the remote control that pads and tablets drive it by.
    korvalen::Pilotage pilotage(variables, cartes, entree, port, messages, emplacements);
    korvalen::Marche& marche = pilotage.marche;
    korvalen::Telecommande& telecommande = pilotage.telecommande;
    // The sound system is asked beside the run: neither the window nor a press ever waits for it.
    marche.setAttenteEnFond(true);
    if (sansFenetre) return marcheSansFenetre(pilotage, port, fichierINI);
    // The main window that shows the run.
    korvalen::FPrincipale fenetre(marche, messages);
    static_cast<korvalen::MessagesQt&>(messages).setParent(&fenetre);
    korvalen::FileDialogsQt dialogues(&fenetre);
    // Yes ends the program at once: no window is asked to close again.
    QObject::connect(&fenetre, &korvalen::FPrincipale::quitter, &app, [] { QCoreApplication::exit(0); });

    // Before the start-up, whose list refresh creates the editor; after the main window, so the
    // editor goes first at the end of the run.
    korvalen::EditeurModes editeurModes(variables, fenetre, messages, dialogues);
    korvalen::FenetresConfiguration reglages(variables, marche, messages, korvalen::lecteursDuSysteme);
    korvalen::relierReglages(reglages, fenetre, marche);
    if (!fenetre.Form_Load()) return 0;
    fenetre.show();

    port.ouvrir(korvalen::ChargerPort(fichierINI));
    reglages.setSortieAppliquee([&port](const korvalen::ReglagesPort& r) { port.ouvrir(r); });

    // The drivers, whose threads reach the remote control, go before it at the end of the run.
    korvalen::MidiRtMidi midi(CLIENT_MIDI, nomRetourMidi());
    korvalen::OscLiblo osc;
    brancherPilotes(telecommande, midi, osc, fichierINI);
    // The phone's page, when [Web] switches it on: its presses go the way of a pad's.
    korvalen::SourceWeb sourceWeb(marche, fenetre);
    korvalen::TelecommandeWeb web(
        sourceWeb, [&telecommande](korvalen::ActionDistante a) { telecommande.recevoir(std::move(a)); },
        emplacements.dossierConfig + "/AppareilsWeb");
    for (const auto signal : {&korvalen::Marche::sortiesChangees, &korvalen::Marche::nomModeAffiche,
                              &korvalen::Marche::listesActualisees}) {
        QObject::connect(&marche, signal, &web, &korvalen::TelecommandeWeb::changement);
    }
    QObject::connect(&marche, &korvalen::Marche::boutonDirectChange, &web, &korvalen::TelecommandeWeb::changement);
    if (const std::optional<korvalen::Texte> erreur = web.appliquer(korvalen::ChargerWeb(fichierINI))) {
        messages.signaler(korvalen::traduire(*erreur), QStringLiteral("Web"));
    }
    // The options window's "Télécommande…": one window at a time, gone before the remote control.
    QPointer<korvalen::FenetreTelecommande> fenetreTelecommande;
    QObject::connect(&reglages, &korvalen::FenetresConfiguration::telecommandeDemandee, &telecommande, [&] {
        if (!fenetreTelecommande) {
            fenetreTelecommande = new korvalen::FenetreTelecommande(telecommande, messages, fichierINI, &web);
            fenetreTelecommande->show();
            korvalen::centreOnScreen(*fenetreTelecommande);
        }
        fenetreTelecommande->raise();
        fenetreTelecommande->activateWindow();
    });

    const int code = app.exec();
    delete fenetreTelecommande.data();
    return code;
}
