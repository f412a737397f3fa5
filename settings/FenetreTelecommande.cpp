/*
 * Builds and runs the remote-control settings window: three framed groups for MIDI, OSC and the
 * phone web page, filled from the INI file by Form_Load and written back by CommandAppliquer_Click
 * only after every field passes its check. A MIDI note is learnt by clicking its button, which
 * starts learning on the Telecommande; its noteApprise signal fills the chosen field, and
 * arreterApprentissage ends the learning on a note, Escape, another click, Appliquer, close or
 * destruction. The web group shows a QR code and a pairing code, redrawn by montrerAppairage on
 * each change signal from TelecommandeWeb and each second while a pause lasts.
 */
#include "settings/FenetreTelecommande.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "remote/ReseauxOsc.h"
#include "remote/Telecommande.h"
#include "web/CodeQr.h"
#include "web/TelecommandeWeb.h"
#include "ui/Messages.h"
#include "ui/Saisie.h"
#include "ui/WindowBuilder.h"
#include "translations/TexteQt.h"

namespace korvalen {

namespace {

// Labels of the seven notes in field order, marked here for translation and translated with tr()
// where used: 0 to 4 are the buttons, 5 Lancement and 6 Initialisation, the same split Form_Load
// and Appliquer use.
const char* const LIBELLES_NOTES[FenetreTelecommande::NOTES] = {
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Bouton 1"),
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Bouton 2"),
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Bouton 3"),
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Bouton 4"),
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Bouton 5"),
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Lancement"),
    QT_TRANSLATE_NOOP("korvalen::FenetreTelecommande", "Initialisation")};

// A whole number typed by the operator within minimum..maximum.
std::optional<int> entier(const QString& saisie, int minimum, int maximum) {
    // entierSaisi gives a 64-bit value within the range or nothing; once in range, it fits an int.
    const std::optional<qint64> n = entierSaisi(saisie, minimum, maximum);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

}  // namespace

FenetreTelecommande::FenetreTelecommande(Telecommande& telecommande, IMessages& messages, std::string fichierINI,
                                         TelecommandeWeb* web)
    : telecommande_(telecommande), messages_(messages), fichierINI_(std::move(fichierINI)), web_(web) {
    setUpSecondaryWindow(*this, QStringLiteral("Telecommande"), tr("Télécommande"), 11640, 4860);
    using K = ControlKind;
    WindowBuilder b(*this);
    b.add({
        {K::Frame, "FrameMidi", {}, 120, 120, 3720, 4080, "MIDI"},
        {K::CheckBox, "CheckActif", "FrameMidi", 120, 300, 3360, 300, tr("Actif")},
        {K::Label, "LabelCanal", "FrameMidi", 120, 720, 1080, 255, tr("Canal :")},
        {K::DropDownList, "ComboCanal", "FrameMidi", 1320, 660, 2280, 315},
        {K::Label, "LabelPilote", "FrameMidi", 120, 1140, 1080, 255, tr("Pilote :")},
        {K::DropDownList, "ComboPilote", "FrameMidi", 1320, 1080, 2280, 315},
        {K::Frame, "FrameOsc", {}, 3960, 120, 3240, 2880, "OSC"},
        {K::Label, "LabelPort", "FrameOsc", 120, 360, 960, 255, tr("Port :")},
        {K::TextBox, "TextPort", "FrameOsc", 1200, 300, 975, 285},
        {K::Label, "LabelEcoute", "FrameOsc", 120, 780, 960, 255, tr("Ecoute :")},
        {K::DropDownList, "ComboEcoute", "FrameOsc", 1200, 720, 1920, 315},
        {K::Label, "LabelRetour", "FrameOsc", 120, 1200, 3000, 255, tr("Retour (adresse:port, ...) :")},
        {K::TextBox, "TextRetour", "FrameOsc", 120, 1500, 3000, 285},
        {K::Label, "LabelClients", "FrameOsc", 120, 1980, 3000, 255, tr("Clients (réseau/préfixe, ...) :")},
        {K::TextBox, "TextClients", "FrameOsc", 120, 2280, 3000, 285},
        {K::Frame, "FrameWeb", {}, 7320, 120, 4200, 4080, "Web"},
        {K::CheckBox, "CheckWeb", "FrameWeb", 120, 300, 3840, 300, tr("Page pour téléphone")},
        {K::Label, "LabelPortWeb", "FrameWeb", 120, 720, 960, 255, tr("Port :")},
        {K::TextBox, "TextPortWeb", "FrameWeb", 1200, 660, 975, 285},
        {K::Label, "LabelEcouteWeb", "FrameWeb", 120, 1080, 960, 255, tr("Ecoute :")},
        {K::DropDownList, "ComboEcouteWeb", "FrameWeb", 1200, 1020, 1920, 315},
        {K::Label, "LabelClientsWeb", "FrameWeb", 120, 1440, 3840, 255, tr("Clients (réseau/préfixe, ...) :")},
        {K::TextBox, "TextClientsWeb", "FrameWeb", 120, 1680, 3840, 285},
        {K::Label, "ImageQr", "FrameWeb", 120, 2040, 2040, 2040},
        {K::Label, "LabelCodeWeb", "FrameWeb", 2280, 2040, 1800, 600},
        {K::Label, "LabelPauseWeb", "FrameWeb", 2280, 2700, 1800, 840},
        {K::Button, "CommandOublier", "FrameWeb", 2280, 3600, 1800, 375, tr("Oublier les appareils")},
        {K::Button, "CommandAnnuler", {}, 5040, 4320, 975, 375, tr("Annuler")},
        {K::Button, "CommandAppliquer", {}, 6120, 4320, 975, 375, tr("Appliquer")},
    });
    // The note rows start at 1560 inside the MIDI frame, below the driver combo, 360 apart: note 6
    // sits at 3720, and its label 45 lower to line up with its field.
    for (int i = 0; i < NOTES; ++i) {
        const int haut = 1560 + i * 360;
        b.add({
            {K::Label, indexed("LabelNote", i), "FrameMidi", 120, haut + 45, 1320, 255, tr(LIBELLES_NOTES[i])},
            {K::TextBox, indexed("TextNote", i), "FrameMidi", 1440, haut, 615, 285},
            {K::Button, indexed("CommandApprendre", i), "FrameMidi", 2160, haut, 1440, 285, tr("Apprendre")},
        });
        Notes_[static_cast<std::size_t>(i)] = b.get<QLineEdit>(indexed("TextNote", i));
        Apprendre_[static_cast<std::size_t>(i)] = b.get<QPushButton>(indexed("CommandApprendre", i));
        // i is captured by value, so each button learns its own row.
        connect(Apprendre_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { CommandApprendre_Click(i); });
    }
    Actif_ = b.get<QCheckBox>("CheckActif");
    Canal_ = b.get<QComboBox>("ComboCanal");
    // Index 0 is every channel and index n is channel n, so the stored canal is the combo index
    // itself.
    Canal_->addItem(tr("Tous"));
    for (int c = 1; c <= 16; ++c) Canal_->addItem(QString::number(c));
    Pilote_ = b.get<QComboBox>("ComboPilote");
    // The drivers go by their own names, the value stored.
    Pilote_->addItems({tr("Automatique"), QStringLiteral("alsa"), QStringLiteral("jack")});
    Port_ = b.get<QLineEdit>("TextPort");
    Ecoute_ = b.get<QComboBox>("ComboEcoute");
    // Index 0 is local and 1 is reseau; the stored flag is index == 1.
    Ecoute_->addItems({tr("local"), tr("reseau")});
    Retour_ = b.get<QLineEdit>("TextRetour");
    Clients_ = b.get<QLineEdit>("TextClients");
    connect(b.get<QPushButton>("CommandAppliquer"), &QPushButton::clicked, this, &FenetreTelecommande::CommandAppliquer_Click);
    connect(b.get<QPushButton>("CommandAnnuler"), &QPushButton::clicked, this, &FenetreTelecommande::CommandAnnuler_Click);
    connect(&telecommande_, &Telecommande::noteApprise, this, &FenetreTelecommande::noteApprise);
    ActifWeb_ = b.get<QCheckBox>("CheckWeb");
    PortWeb_ = b.get<QLineEdit>("TextPortWeb");
    EcouteWeb_ = b.get<QComboBox>("ComboEcouteWeb");
    EcouteWeb_->addItems({tr("local"), tr("reseau")});
    ClientsWeb_ = b.get<QLineEdit>("TextClientsWeb");
    ImageQr_ = b.get<QLabel>("ImageQr");
    ImageQr_->setAlignment(Qt::AlignCenter);
    CodeWeb_ = b.get<QLabel>("LabelCodeWeb");
    PauseWeb_ = b.get<QLabel>("LabelPauseWeb");
    PauseWeb_->setWordWrap(true);
    PauseWeb_->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Owned by the window; it ticks only while a pairing pause is shown, each tick redrawing the
    // remaining seconds.
    decompte_ = new QTimer(this);
    decompte_->setInterval(1000);
    connect(decompte_, &QTimer::timeout, this, &FenetreTelecommande::montrerAppairage);
    connect(b.get<QPushButton>("CommandOublier"), &QPushButton::clicked, this, &FenetreTelecommande::CommandOublier_Click);
    // Without a web server, the web group keeps what was loaded and shows the page as off.
    if (web_ != nullptr) connect(web_, &TelecommandeWeb::appairageChange, this, &FenetreTelecommande::montrerAppairage);
    Form_Load();
}

FenetreTelecommande::~FenetreTelecommande() {
    // Learning is ended and released here as in closeEvent, for a window destroyed without being
    // closed.
    arreterApprentissage();
    telecommande_.libererApprentissage();
}

void FenetreTelecommande::Form_Load() {
    // Every group is read from the INI file, not from the running remote, so the window shows what
    // was stored.
    const ReglagesMidi midi = ChargerMidi(fichierINI_);
    const ReglagesOsc osc = ChargerOsc(fichierINI_);
    Actif_->setChecked(midi.actif);
    Canal_->setCurrentIndex(midi.canal);
    // A driver name other than alsa or jack falls back to Automatique.
    Pilote_->setCurrentIndex(midi.pilote == "alsa" ? 1 : midi.pilote == "jack" ? 2 : 0);
    for (std::size_t i = 0; i < 5; ++i) Notes_[i]->setText(QString::number(midi.notesBoutons[i]));
    Notes_[5]->setText(QString::number(midi.noteLancement));
    Notes_[6]->setText(QString::number(midi.noteInitialisation));
    Port_->setText(QString::number(osc.port));
    Ecoute_->setCurrentIndex(osc.reseau ? 1 : 0);
    Retour_->setText(QString::fromStdString(osc.retour));
    Clients_->setText(QString::fromStdString(osc.clients));
    const ReglagesWeb web = ChargerWeb(fichierINI_);
    ActifWeb_->setChecked(web.actif);
    PortWeb_->setText(QString::number(web.port));
    EcouteWeb_->setCurrentIndex(web.reseau ? 1 : 0);
    ClientsWeb_->setText(QString::fromStdString(web.clients));
    montrerAppairage();
}

void FenetreTelecommande::montrerAppairage() {
    // Each call clears the three labels first, so no stale code or pause text stays shown.
    const bool ouvert = web_ != nullptr && web_->ouvert();
    ImageQr_->clear();
    CodeWeb_->clear();
    PauseWeb_->clear();
    if (!ouvert) {
        decompte_->stop();
        ImageQr_->setText(tr("Page éteinte"));
        return;
    }
    // The address with its one-time secret, one dark square per module, a quiet zone of four around.
    if (const std::optional<ImageQr> qr = coderQr(web_->adresseAppairage().toUtf8())) {
        const int cote = std::min(ImageQr_->width(), ImageQr_->height());
        const int modules = qr->cote + 8;
        // Each module gets a whole number of pixels: a 300-pixel label and a 25-module code plus 8
        // for the margin give 300 / 33 = 9, so the image is 297 pixels across; never less than 1
        // pixel.
        const int taille = std::max(1, cote / modules);
        QPixmap image(modules * taille, modules * taille);
        image.fill(Qt::white);
        QPainter p(&image);
        for (int y = 0; y < qr->cote; ++y) {
            for (int x = 0; x < qr->cote; ++x) {
                // The offset of 4 modules leaves the white margin on every side.
                if (qr->noir(x, y)) p.fillRect((x + 4) * taille, (y + 4) * taille, taille, taille, Qt::black);
            }
        }
        p.end();
        ImageQr_->setPixmap(image);
    }
    // A screen reader, and a person who cannot scan, read the address itself.
    ImageQr_->setToolTip(web_->adresseAppairage());
    ImageQr_->setAccessibleName(tr("Code QR d'appairage"));
    ImageQr_->setAccessibleDescription(web_->adresseAppairage());
    CodeWeb_->setText(tr("Code : %1").arg(web_->code()));
    const int pause = web_->secondesDePause();
    // start() restarts the one-second timer on each call while the pause lasts, so the count is
    // read again every tick; at 0 the timer stops.
    if (pause > 0) {
        PauseWeb_->setText(tr("Trop de codes faux : appairage refusé pendant %1 s.").arg(pause));
        decompte_->start();
    } else {
        decompte_->stop();
    }
}

void FenetreTelecommande::CommandOublier_Click() {
    if (web_ == nullptr) return;
    // oublierAppareils returns a text only on failure; the display is refreshed in both cases.
    if (const std::optional<Texte> echec = web_->oublierAppareils()) {
        messages_.afficher(traduire(*echec), windowTitle(), Icone::Critique);
    }
    montrerAppairage();
}

void FenetreTelecommande::CommandApprendre_Click(int i) {
    // Learning already under way on another row is ended first, so only one button shows the
    // prompt.
    arreterApprentissage();
    // Index 0 means automatic and is passed as an empty name, as Appliquer stores it.
    const QString pilote = Pilote_->currentIndex() == 0 ? QString() : Pilote_->currentText();
    // If the Telecommande refuses to learn, no row is marked and apprentissage_ stays -1.
    if (!telecommande_.apprendre(pilote.toStdString())) return;
    apprentissage_ = i;
    Apprendre_[static_cast<std::size_t>(i)]->setText(tr("Touchez le pad…"));
}

void FenetreTelecommande::noteApprise(int note) {
    // A note that arrives when nothing is being learnt is ignored.
    if (apprentissage_ < 0) return;
    Notes_[static_cast<std::size_t>(apprentissage_)]->setText(QString::number(note));
    // The learnt value stays in the field; it reaches the file only through Appliquer.
    arreterApprentissage();
}

void FenetreTelecommande::arreterApprentissage() {
    // A second call finds -1 and returns, so the Telecommande is told to stop only once per
    // learning.
    if (apprentissage_ < 0) return;
    Apprendre_[static_cast<std::size_t>(apprentissage_)]->setText(tr("Apprendre"));
    apprentissage_ = -1;
    telecommande_.arreterApprentissage();
}

void FenetreTelecommande::keyPressEvent(QKeyEvent* event) {
    // Échap gives up the note being learnt, and leaves the window open.
    if (event->key() == Qt::Key_Escape && apprentissage_ >= 0) {
        arreterApprentissage();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FenetreTelecommande::closeEvent(QCloseEvent* event) {
    arreterApprentissage();
    // Closing also releases the learning, as the destructor does, so a hidden window holds none.
    telecommande_.libererApprentissage();
    QWidget::closeEvent(event);
}

void FenetreTelecommande::refuser(QWidget& champ, const QString& texte) {
    messages_.afficher(texte, windowTitle(), Icone::Exclamation);
    champ.setFocus();
    // Only line edits get their text selected; other fields just take the focus.
    if (auto* ligne = qobject_cast<QLineEdit*>(&champ)) ligne->selectAll();
}

void FenetreTelecommande::CommandAppliquer_Click() {
    // Ends any learning, so a note arriving while the checks and the save run does not change a
    // field.
    arreterApprentissage();
    // Every field is checked before anything is stored or reopened.
    ReglagesMidi midi;
    midi.actif = Actif_->isChecked();
    midi.canal = Canal_->currentIndex();
    midi.pilote = Pilote_->currentIndex() == 0 ? std::string() : Pilote_->currentText().toStdString();
    std::array<int, NOTES> notes{};
    for (std::size_t i = 0; i < NOTES; ++i) {
        const std::optional<int> note = entier(Notes_[i]->text(), 0, 127);
        if (!note) {
            refuser(*Notes_[i], tr("La note de « %1 » doit être un nombre entier de 0 à 127.").arg(tr(LIBELLES_NOTES[i])));
            return;
        }
        notes[i] = *note;
    }
    for (std::size_t i = 0; i < 5; ++i) midi.notesBoutons[i] = notes[i];
    midi.noteLancement = notes[5];
    midi.noteInitialisation = notes[6];

    const QString port = Port_->text().trimmed();
    // An empty field means 0; otherwise 0 to 65535 is read, then 1 to 1023 are refused: 80 fails,
    // while 0 and 8000 pass.
    const std::optional<int> numero = port.isEmpty() ? std::optional<int>(0) : entier(port, 0, 65535);
    if (!numero || (*numero != 0 && *numero < 1024)) {
        refuser(*Port_, tr("Le port OSC doit être un nombre entier de 1024 à 65535, ou 0 pour ne pas écouter."));
        return;
    }
    for (QLineEdit* liste : {Retour_, Clients_}) {
        // Read back whole from Config.ini up to this length; a list found cut there shows one more.
        if (liste->text().size() > static_cast<qsizetype>(LONGUEUR_TELECOMMANDE_MAX)) {
            refuser(*liste, tr("Cette liste ne peut pas dépasser %1 caractères (celle-ci en compte %2).")
                                .arg(LONGUEUR_TELECOMMANDE_MAX)
                                .arg(liste->text().size()));
            return;
        }
    }
    const std::string retour = Retour_->text().trimmed().toStdString();
    const std::string clients = Clients_->text().trimmed().toStdString();
    ErreurListe erreur;
    // Both lists are parsed here only for their errors; erreur is reused, and a call on it is
    // reached only while its text is still empty.
    lireRetour(retour, &erreur, diffusionsLocales());
    if (!erreur.texte.vide()) {
        refuser(*Retour_, traduire(erreur.texte));
        return;
    }
    lireClients(clients, &erreur);
    if (!erreur.texte.vide()) {
        refuser(*Clients_, traduire(erreur.texte));
        return;
    }
    // Listening on the loopback, a sender must be both on it and in "Clients".
    if (Ecoute_->currentIndex() == 0 && !FiltreClients(clients).admetBouclage()) {
        refuser(*Clients_, tr("Avec l'écoute « local », seul cet ordinateur peut envoyer, et la liste « Clients » "
                              "n'admet aucune de ses adresses 127.x.x.x : personne ne pourrait commander les lampes. "
                              "Ajoutez 127.0.0.1 à la liste, videz-la ou choisissez « reseau »."));
        return;
    }
    // Index 1 means listening on the network.
    const ReglagesOsc osc(static_cast<std::uint16_t>(*numero), Ecoute_->currentIndex() == 1, retour, clients);

    ReglagesWeb web;
    web.actif = ActifWeb_->isChecked();
    // Unlike OSC, the web port has no 0 and an empty field is refused.
    const std::optional<int> portWeb = entier(PortWeb_->text().trimmed(), 1024, 65535);
    if (!portWeb) {
        refuser(*PortWeb_, tr("Le port de la page doit être un nombre entier de 1024 à 65535."));
        return;
    }
    web.port = static_cast<std::uint16_t>(*portWeb);
    web.reseau = EcouteWeb_->currentIndex() == 1;
    if (ClientsWeb_->text().size() > static_cast<qsizetype>(LONGUEUR_TELECOMMANDE_MAX)) {
        refuser(*ClientsWeb_, tr("Cette liste ne peut pas dépasser %1 caractères (celle-ci en compte %2).")
                                  .arg(LONGUEUR_TELECOMMANDE_MAX)
                                  .arg(ClientsWeb_->text().size()));
        return;
    }
    // The length was checked on the text before trimming, so a list that passed stays within the
    // limit.
    web.clients = ClientsWeb_->text().trimmed().toStdString();
    lireClients(web.clients, &erreur);
    if (!erreur.texte.vide()) {
        refuser(*ClientsWeb_, traduire(erreur.texte));
        return;
    }

    // The web settings are saved only when MIDI and OSC were saved, so a failure in SauverWeb
    // leaves the first ones already written.
    std::optional<Texte> echec = SauverTelecommande(midi, osc, fichierINI_);
    if (!echec) echec = SauverWeb(web, fichierINI_);
    if (echec) {
        // Nothing typed is lost: the window stays open with its edits.
        messages_.afficher(traduire(*echec), windowTitle(), Icone::Critique);
        return;
    }
    // The ports are reopened at once; one that cannot open is told by the remote control itself.
    telecommande_.appliquer(midi, osc);
    // Read before anything is applied, so that below it tells whether this click turned the page
    // on.
    const bool etaitEteinte = web_ != nullptr && !web_->ouvert();
    // The web server is given the settings only when they differ from its own, so an unchanged
    // page is left as it is.
    if (web_ != nullptr && web_->reglages() != web) {
        if (const std::optional<Texte> erreur = web_->appliquer(web)) {
            // The file already holds the new settings here; the window stays open, redrawn with
            // the page's current state.
            messages_.afficher(traduire(*erreur), windowTitle(), Icone::Exclamation);
            montrerAppairage();
            return;
        }
    }
    // Switched on just now: the window stays for the phone to scan its code.
    if (etaitEteinte && web_->ouvert()) {
        montrerAppairage();
        return;
    }
    // Reached when all settings are stored and applied, with the page not just switched on.
    close();
}

void FenetreTelecommande::CommandAnnuler_Click() { close(); }

}  // namespace korvalen
