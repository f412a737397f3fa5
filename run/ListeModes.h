#pragma once
// The mode files of the save folder, as the run offers them to the window and to a remote.

#include <QString>
#include <QStringList>
#include <optional>

namespace korvalen {

/// The ".lum" files of one folder by name, read when the folder is shown again.
class ListeModes {
public:
    /// Reads `dossier`'s mode files; false, the list unchanged, when that folder does not exist.
    bool lire(const QString& dossier);
    const QStringList& noms() const { return noms_; }
    /// The entry at `position` (from 0), if any.
    std::optional<QString> nom(int position) const;
    /// Where `nom` stands, with or without ".lum"; -1 when absent.
    int position(const QString& nom) const;

private:
    QStringList noms_;
};

}  // namespace korvalen
