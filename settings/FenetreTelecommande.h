#pragma once
// The window "Télécommande": the [MIDI], [OSC] and [Web] settings set up by hand, a pad's notes
// learnt by pressing them, a phone paired by its QR code, applied at once without a restart.

#include <QWidget>
#include <array>
#include <string>

#include "config/Configuration.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace korvalen {

class IMessages;
class Telecommande;
class TelecommandeWeb;

/// The remote control's settings window; "Appliquer" stores them in Config.ini and reopens the ports.
class FenetreTelecommande : public QWidget {
    Q_OBJECT
public:
    /// The seven notes: the five live buttons, "Lancement" and "Initialisation".
    static constexpr int NOTES = 7;

    /// Builds the window, hidden, from [MIDI], [OSC] and [Web] of `fichierINI`; the group "Web"
    /// acts on `web` when given.
    FenetreTelecommande(Telecommande& telecommande, IMessages& messages, std::string fichierINI,
                        TelecommandeWeb* web = nullptr);
    ~FenetreTelecommande() override;

    void CommandAppliquer_Click();
    void CommandAnnuler_Click();
    /// "Apprendre" of note `i`: the next note-on received fills it.
    void CommandApprendre_Click(int i);
    /// "Oublier les appareils": every paired phone loses its access.
    void CommandOublier_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void noteApprise(int note);
    void arreterApprentissage();
    void refuser(QWidget& champ, const QString& texte);
    void montrerAppairage();

    Telecommande& telecommande_;
    IMessages& messages_;
    std::string fichierINI_;
    int apprentissage_ = -1;  // the note being learnt, or -1
    QCheckBox* Actif_ = nullptr;
    QComboBox* Canal_ = nullptr;
    QComboBox* Pilote_ = nullptr;
    std::array<QLineEdit*, NOTES> Notes_{};
    std::array<QPushButton*, NOTES> Apprendre_{};
    QLineEdit* Port_ = nullptr;
    QComboBox* Ecoute_ = nullptr;
    QLineEdit* Retour_ = nullptr;
    QLineEdit* Clients_ = nullptr;
    TelecommandeWeb* web_ = nullptr;
    QCheckBox* ActifWeb_ = nullptr;
    QLineEdit* PortWeb_ = nullptr;
    QComboBox* EcouteWeb_ = nullptr;
    QLineEdit* ClientsWeb_ = nullptr;
    QLabel* ImageQr_ = nullptr;
    QLabel* CodeWeb_ = nullptr;
    QLabel* PauseWeb_ = nullptr;
    QTimer* decompte_ = nullptr;  // the pause's seconds, while one lasts
};

}  // namespace korvalen
