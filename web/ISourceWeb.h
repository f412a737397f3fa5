#pragma once
// What the phone's page shows of the run, as the program hands it over.

#include <QString>
#include <QStringList>
#include <array>

namespace korvalen {

/// The run as a page shows it, at one moment.
struct EtatWeb {
    std::array<bool, 16> lampes{};
    std::array<bool, 5> boutons{};  // live buttons down
    std::array<int, 10> barres{};   // levels, 0..100
    bool marche = false;
    QString mode;
    // Changes seldom: sent only when it changes.
    std::array<QString, 5> legendes;
    QStringList modes;
    bool operator==(const EtatWeb&) const = default;
};

/// Where the page's state comes from, on the program's thread.
class ISourceWeb {
public:
    virtual ~ISourceWeb() = default;
    virtual EtatWeb etatWeb() const = 0;
};

}  // namespace korvalen
