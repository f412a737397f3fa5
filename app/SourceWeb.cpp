/*
 * Builds the phone page's snapshot: lamps, the five direct buttons, run state and modes from the
 * run; captions, ten bar levels and mode name from the window.
 */
#include "app/SourceWeb.h"

namespace korvalen {

EtatWeb SourceWeb::etatWeb() const {
    EtatWeb e;
    e.lampes = marche_.sortiesAllumees();
    for (int k = 0; k < 5; ++k) {
        e.boutons[static_cast<std::size_t>(k)] = marche_.boutonDirectBas(k);
        e.legendes[static_cast<std::size_t>(k)] = fenetre_.legendeBoutonDirect(k);
    }
    for (int k = 0; k < 10; ++k) e.barres[static_cast<std::size_t>(k)] = fenetre_.niveau(k);
    e.marche = marche_.enMarche();
    e.mode = fenetre_.nomMode();
    e.modes = marche_.listeModes();
    return e;
}

}  // namespace korvalen
