// The texts of siLang_F_Print_Form5: Portuguese (the layout's own), Spanish and English.

#include "platform/lang/dispatcher.h"
#include "platform/lang/translator.h"
#include "print_form.h"

namespace forms {

namespace {

// The order of the three texts is fixed: Portuguese, Spanish, English. A swapped pair still
// compiles and only shows up as the wrong language on screen. The literals hold accented letters,
// as in "&Sí", so they are decoded as UTF-8.
QStringList texts(const char* portuguese, const char* spanish, const char* english) {
    return {QString::fromUtf8(portuguese), QString::fromUtf8(spanish), QString::fromUtf8(english)};
}

} // namespace

// The buttons registered below must exist before this runs, because their pointers are handed to
// the translator here. The window is the translator's parent and deletes it. Preview later reads
// the member set here to find the dispatcher.
void TF_Print_Form5::AddTranslations() {
    auto* t = new lang::Translator(this);
    t->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    siLang_F_Print_Form5 = t;

    t->addProperty(this, "windowTitle", texts("Relatorio", "Reporte", "Report"));
    // The letter after "&" is the button's Alt key, and within one language no two toolbar buttons
    // may share it: V, I, E, S, X in Portuguese and Spanish, V, P, S, X, T in English. Check a
    // changed caption against the others of its language.
    t->addProperty(B_Visualiza, "text", texts("&Visualiza", "&Ver", "&View"));
    t->addProperty(B_Visualiza, "toolTip",
                   texts("Exibir o relatório em vídeo", "Vea el informe en video",
                         "View the report on video"));
    t->addProperty(B_Imprime, "text", texts("&Imprime", "&Imprime", "&Print"));
    t->addProperty(B_Imprime, "toolTip",
                   texts("Imprimir o relatório", "Imprimir el informe", "Print the report"));
    t->addProperty(B_Envia, "text", texts("&Envia", "&Envia", "&Send"));
    t->addProperty(B_Envia, "toolTip", texts("Enviar E-mail", "Enviar correo", "Send E-mail"));
    t->addProperty(B_Sair, "text", texts("&Sair", "&Salir", "E&xit"));
    t->addProperty(B_Sair, "toolTip",
                   texts("Fechar a janela", "Cierre la ventana", "Close the window"));
    // This caption has no "&": while RunWorking waits, its input gate drops key presses and
    // shortcuts other than Esc, so an Alt key could not click the button.
    t->addProperty(B_Cancelar, "text", texts("Cancelar", "Cancelar", "Cancel"));
    t->addProperty(B_Cancelar, "toolTip",
                   texts("Interromper a consulta (Esc)", "Interrumpir la consulta (Esc)",
                         "Stop the query (Esc)"));
    // English takes Alt+T: its "E&xit" holds Alt+X, and a key two buttons share clicks neither.
    t->addProperty(B_Exportar, "text", texts("E&xportar", "E&xportar", "Expor&t"));
    t->addProperty(B_Exportar, "toolTip", texts("Exportar", "Exportar", "Export"));

    // The standard message-dialog buttons; the first column keeps the dialogs' own captions.
    t->addString(QStringLiteral("OK"), texts("OK", "Aceptar", "OK"));
    t->addString(QStringLiteral("Cancel"), texts("Cancel", "Cancelar", "Cancel"));
    t->addString(QStringLiteral("Yes"), texts("&Yes", "&Sí", "&Yes"));
    t->addString(QStringLiteral("No"), texts("&No", "&No", "&No"));
    t->addString(QStringLiteral("Abort"), texts("&Abort", "&Abortar", "&Abort"));
    t->addString(QStringLiteral("Retry"), texts("&Retry", "&Reintentar", "&Retry"));
    t->addString(QStringLiteral("Ignore"), texts("&Ignore", "&Pasar por alto", "&Ignore"));
    t->addString(QStringLiteral("All"), texts("&All", "&Todos", "&All"));
}

} // namespace forms
