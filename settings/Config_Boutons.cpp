/*
 * Builds a window of five rows, each a label and a combo listing the names of group A and then
 * group B outputs. On Appliquer, each choice becomes an output number in v_.Bouton and a legend
 * sent to the run. The combos start with nothing chosen, so applying without touching a row
 * unassigns that button. Storage goes through SauverBoutons, and the window closes only as
 * fermerSiEnregistre decides.
 */
#include "settings/Config_Boutons.h"

#include <QComboBox>
#include <QPushButton>

#include "config/Configuration.h"
#include "settings/FenetreReglages.h"
#include "run/IMarche.h"
#include "ui/WindowBuilder.h"

namespace korvalen {

Config_Boutons::Config_Boutons(Variables& v, IMarche& marche, IMessages& messages)
    : v_(v), marche_(marche), messages_(messages) {
    setUpSecondaryWindow(*this, QStringLiteral("Config_Boutons"), tr("Configuration des boutons"),
                         2985, 2475);
    using K = ControlKind;
    WindowBuilder b(*this);
    for (int i = 0; i < 5; ++i) {
        b.add({
            {K::Label, indexed("Label1", i), {}, 480, 120 + 360 * i, 855, 255, tr("Bouton %1 :").arg(i + 1)},
            {K::DropDownList, indexed("Combo1", i), {}, 1440, 120 + 360 * i, 1215, 315},
        });
        Combo1_[i] = b.get<QComboBox>(indexed("Combo1", i));
    }
    b.add({
        {K::Button, "Command1", {}, 120, 2040, 1095, 375, tr("Annuler")},
        {K::Button, "Command2", {}, 1680, 2040, 1215, 375, tr("Appliquer")},
    });
    connect(b.get<QPushButton>("Command1"), &QPushButton::clicked, this, &Config_Boutons::Command1_Click);
    connect(b.get<QPushButton>("Command2"), &QPushButton::clicked, this, &Config_Boutons::Command2_Click);
    ajusterLibelles(*this);
    Form_Load();
}

void Config_Boutons::Form_Load() {
    for (QComboBox* c : Combo1_) {
        for (const Sortie& s : v_.SortieA) c->addItem(QString::fromStdString(s.nom));
        for (const Sortie& s : v_.SortieB) c->addItem(QString::fromStdString(s.nom));
        // The current assignments are not shown: a row left alone unassigns its button.
        c->setCurrentIndex(-1);
    }
}

void Config_Boutons::Command1_Click() { close(); }

void Config_Boutons::Command2_Click() {
    for (int i = 0; i < 5; ++i) {
        const int b = i + 1;
        // This is the position in the combo, A names first and then B, and it is matched against
        // each output's numero below.
        const int p = Combo1_[i]->currentIndex();
        if (p == -1) {
            // Buttons are stored in Bouton by their number from 1, while legends take the row from
            // 0.
            v_.Bouton[b] = -1;
            marche_.setLegendeBoutonDirect(i, tr("bouton %1").arg(b));
            continue;
        }
        for (int j = 0; j < NB_SORTIES_GROUPE; ++j) {
            // Each position is tested against both groups. If no numero equals it, the button
            // keeps its earlier value and legend.
            for (const Sortie* s : {&v_.SortieA[j], &v_.SortieB[j]}) {
                if (p != s->numero) continue;
                v_.Bouton[b] = s->numero;
                marche_.setLegendeBoutonDirect(i, QString::fromStdString(s->nom));
            }
        }
    }
    fermerSiEnregistre(*this, SauverBoutons(v_), messages_);
}

}  // namespace korvalen
