// The preview's find controls: the panel, finding the text, and the texts of the controls
// added to the window's design in its three languages.

#include "platform/lang/translator.h"
#include "platform/reports/viewer.h"
#include "platform/ui/ui.h"
#include "preview.h"
#include "preview_parts.h"
#include "speed_button.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace forms {

namespace {

// The key under which AddTranslations registers the message and Localizar looks it up. The
// registered texts, not this key, carry the %1 for the searched text.
const QString kNaoEncontrado = QStringLiteral("Texto não encontrado");

// The position in the list decides the language: Portuguese, Spanish, English. Swapping arguments
// would show a text under the wrong language.
QStringList texts(const char* portuguese, const char* spanish, const char* english) {
    return {QString::fromUtf8(portuguese), QString::fromUtf8(spanish), QString::fromUtf8(english)};
}

} // namespace

// Called from BuildLayout once ToolBar1 exists. The event filter set on the edit is what makes
// Enter and Shift+Enter search.
void TF_Preview::BuildFindPanel() {
    Panel4 = loweredPanel(QStringLiteral("Panel4"), QStringLiteral("Localizar"), 190, 49, ToolBar1);
    EdtLocalizar = new QLineEdit(Panel4);
    EdtLocalizar->setObjectName(QStringLiteral("EdtLocalizar"));
    EdtLocalizar->setFixedSize(130, 24);
    EdtLocalizar->setClearButtonEnabled(true);
    EdtLocalizar->installEventFilter(this);
    SpeedButton7 =
        pageButton("SpeedButton7", "Ocorrência anterior (Shift+F3)", QStyle::SP_ArrowUp, Panel4);
    SpeedButton8 =
        pageButton("SpeedButton8", "Próxima ocorrência (F3)", QStyle::SP_ArrowDown, Panel4);
    SpeedButton7->OnClick = [this](QObject*) {
        Localizar(reports::SearchDirection::Backward);
    };
    SpeedButton8->OnClick = [this](QObject*) {
        Localizar(reports::SearchDirection::Forward);
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(EdtLocalizar);
    row->addWidget(SpeedButton7);
    row->addWidget(SpeedButton8);
    static_cast<QVBoxLayout*>(Panel4->layout())->addLayout(row);
}

void TF_Preview::Localizar(reports::SearchDirection direction) {
    const QString text = EdtLocalizar->text();
    // With nothing to search for, F3 or a button leads the user to the find box instead of
    // beeping.
    if (text.isEmpty()) {
        EdtLocalizar->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ppViewer1->find(text, direction)) {
        // Puts the viewer's own status back over a "not found" message that an earlier search may
        // have left on the label.
        ppViewer1StatusChange();
        return;
    }
    ui::beep();
    // Searching for "abc" in Portuguese gives: Texto não encontrado: "abc". The message stays
    // until the next status change or hit.
    L_Status->setText(siLang_F_Preview->text(kNaoEncontrado).arg(text));
}

// Runs after the layout and the menu are built, since it dereferences their controls. The window
// owns the translator as its QObject parent.
void TF_Preview::AddTranslations() {
    auto* t = new lang::Translator(this);
    t->setObjectName(QStringLiteral("siLang_F_Preview"));
    siLang_F_Preview = t;

    // Finds the caption by type alone, as loweredPanel gives it no name; a second label in Panel4
    // would make the lookup ambiguous.
    t->addProperty(Panel4->findChild<QLabel*>(), "text", texts("Localizar", "Buscar", "Find"));
    t->addProperty(EdtLocalizar, "toolTip",
                   texts("Localizar um texto nas páginas já geradas (Ctrl+F)",
                         "Buscar un texto en las páginas ya generadas (Ctrl+F)",
                         "Find a text in the pages made so far (Ctrl+F)"));
    t->addProperty(SpeedButton7, "toolTip",
                   texts("Ocorrência anterior (Shift+F3)", "Anterior (Mayús+F3)",
                         "Previous match (Shift+F3)"));
    t->addProperty(SpeedButton8, "toolTip",
                   texts("Próxima ocorrência (F3)", "Siguiente (F3)", "Next match (F3)"));
    // The menu actions are also the window's shortcuts; only their captions change with the
    // language, the keys stay.
    t->addProperty(Localizar1, "text", texts("Localizar ...", "Buscar ...", "Find ..."));
    t->addProperty(LocalizarProxima1, "text",
                   texts("Localizar próxima", "Buscar siguiente", "Find next"));
    t->addProperty(LocalizarAnterior1, "text",
                   texts("Localizar anterior", "Buscar anterior", "Find previous"));
    t->addString(kNaoEncontrado, texts("Texto não encontrado: \"%1\"",
                                       "Texto no encontrado: \"%1\"", "Text not found: \"%1\""));
}

} // namespace forms
