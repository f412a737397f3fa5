#pragma once
// What the phone's page shows, read from the run and the main window.

#include "mainwindow/FPrincipale.h"
#include "run/Marche.h"
#include "web/ISourceWeb.h"

namespace korvalen {

/// The run's lamps, buttons, state and mode list, and the window's captions, mode and bars.
class SourceWeb : public ISourceWeb {
public:
    SourceWeb(const Marche& marche, const FPrincipale& fenetre) : marche_(marche), fenetre_(fenetre) {}
    EtatWeb etatWeb() const override;

private:
    const Marche& marche_;
    const FPrincipale& fenetre_;
};

}  // namespace korvalen
