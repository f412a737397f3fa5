/*
 * Builds each window from a table of control definitions. The setUp functions give a window its
 * flags, font and fixed size, and centreOnScreen places it. WindowBuilder::add creates each
 * control through make, parents it to the window or to a container that find looks up by object
 * name, places it in twips and records it in built_. Naming for screen readers happens only in the
 * destructor, so a builder must outlive every add for its window. A container must be added before
 * its children, since find aborts on a name it cannot find.
 */
#include "ui/WindowBuilder.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <cstdlib>

#include "ui/Controles.h"
#include "ui/Twips.h"

namespace korvalen {

QFont windowFont(qreal points, bool bold) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString indexed(const QString& name, int i) { return QStringLiteral("%1[%2]").arg(name).arg(i); }

void setUpFixedWindow(QWidget& window, const QString& name, const QString& title, int widthTwips,
                      int heightTwips) {
    window.setObjectName(name);
    window.setWindowTitle(title);
    // The maximize button hint is left out, which together with the fixed size below keeps the
    // window at the size its table was laid out for.
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setFont(windowFont());
    window.setFixedSize(twips(widthTwips), twips(heightTwips));
}

void setUpSecondaryWindow(QWidget& window, const QString& name, const QString& title, int widthTwips,
                          int heightTwips) {
    setUpFixedWindow(window, name, title, widthTwips, heightTwips);
    // Once closed, the window deletes itself, so no pointer to it may be used after it is closed.
    window.setAttribute(Qt::WA_DeleteOnClose);
}

void centreOnScreen(QWidget& window) {
    if (const QScreen* ecran = window.screen()) {
        QRect cadre = window.frameGeometry();
        // The frame geometry includes the title bar, so the whole decorated window is centred
        // within the screen's area left free of panels; a window with no screen is not moved.
        cadre.moveCenter(ecran->availableGeometry().center());
        window.move(cadre.topLeft());
    }
}

namespace {

QWidget* make(const ControlDef& s, QWidget* parent) {
    switch (s.kind) {
        case ControlKind::Button: return new QPushButton(s.caption, parent);
        case ControlKind::Frame: return new QGroupBox(s.caption, parent);
        case ControlKind::Label: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);  // names come from files and users
            l->setText(s.caption);
            return l;
        }
        case ControlKind::CheckBox: return new QCheckBox(s.caption, parent);
        case ControlKind::Option: return new QRadioButton(s.caption, parent);
        case ControlKind::TextBox: return new QLineEdit(s.caption, parent);
        case ControlKind::ComboBox:
        case ControlKind::DropDownList: {
            auto* c = new QComboBox(parent);
            // Only ComboBox gets an editable text field; DropDownList shares the same widget
            // without one.
            c->setEditable(s.kind == ControlKind::ComboBox);
            c->setInsertPolicy(QComboBox::NoInsert);  // typed text never adds an entry
            return c;
        }
        // For this kind the caption is the file pattern, not visible text.
        case ControlKind::FileList: return new ListeFichiers(s.caption, parent);
        case ControlKind::Slider: {
            auto* sl = new QSlider(Qt::Vertical, parent);
            sl->setRange(0, 100);
            return sl;
        }
        case ControlKind::Line: {
            auto* f = new QFrame(parent);
            f->setFrameShape(s.width >= s.height ? QFrame::HLine : QFrame::VLine);
            f->setFrameShadow(QFrame::Sunken);
            return f;
        }
    }
    // Every ControlKind returns above, so this is reached only by a value outside the enum.
    std::abort();
}

}  // namespace

QWidget* WindowBuilder::add(const ControlDef& s) {
    // findChild searches the window's whole tree, so a container nested inside another frame is
    // still found by its name alone.
    QWidget* parent = s.container.isEmpty() ? &window_ : find(s.container);
    QWidget* w = make(s, parent);
    w->setObjectName(s.name);
    w->setGeometry(rectTwips(s.left, s.top, s.width, s.height));
    // The destructor uses built_ to match fields with labels, so only controls made here are
    // named.
    built_.append(w);
    return w;
}

namespace {

// Only these controls are named after a nearby label; buttons, check boxes and options carry their
// own caption.
bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QSlider*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// "Univers :" -> "Univers": a screen reader says the name, not the layout's colon.
QString withoutColon(const QString& caption) {
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

// The label that names `field`: the nearest one ending left of it on its row, else the nearest one
// just above it; null when none does.
QLabel* labelOf(const QWidget& field, const QList<QLabel*>& labels) {
    const QRect f = field.geometry();
    QLabel* left = nullptr;
    QLabel* above = nullptr;
    for (QLabel* l : labels) {
        if (l->parentWidget() != field.parentWidget() || l->text().trimmed().isEmpty()) continue;
        const QRect r = l->geometry();
        // A label on the field's row counts when its vertical centre lies within the field and it
        // ends at or before the field's left edge; of several, the one ending furthest right wins.
        if (r.center().y() >= f.top() && r.center().y() <= f.bottom() && r.right() <= f.left()) {
            if (left == nullptr || r.right() > left->geometry().right()) left = l;
        } else if (r.bottom() <= f.top() && f.top() - r.bottom() < f.height() && r.left() < f.right() &&
                   r.right() > f.left()) {
            if (above == nullptr || r.bottom() > above->geometry().bottom()) above = l;
        }
    }
    // A label on the row beats one above.
    return left != nullptr ? left : above;
}

}  // namespace

WindowBuilder::~WindowBuilder() {
    QList<QLabel*> labels;
    for (QWidget* w : built_) {
        if (auto* l = qobject_cast<QLabel*>(w)) labels.append(l);
    }
    for (QWidget* w : built_) {
        // A field that already has an accessible name keeps it.
        if (!isField(w) || !w->accessibleName().isEmpty()) continue;
        if (QLabel* l = labelOf(*w, labels)) {
            w->setAccessibleName(withoutColon(l->text()));
            l->setBuddy(w);
        } else if (auto* frame = qobject_cast<QGroupBox*>(w->parentWidget()); frame && !frame->title().isEmpty()) {
            w->setAccessibleName(withoutColon(frame->title()));
        }
    }
}

QWidget* WindowBuilder::find(const QString& name) const {
    QWidget* w = window_.findChild<QWidget*>(name);
    // A missing name is a programming error, so the program stops here rather than handing callers
    // a null pointer.
    if (!w) std::abort();
    return w;
}

}  // namespace korvalen
