// The lookup dialogs.
#include "lookup/pesquisa_global.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/pesquisa_global5_report.h"
#include "window_factory.h"

namespace {

// T must derive from QDialog and be constructible without arguments. The name is set after
// construction, so it replaces any name the constructor gave, and it must be plain Latin-1 text.
// Nothing here keeps the pointer: the caller must.
template <class T> QDialog* create(const char* name) {
    auto* dialog = new T;
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}

} // namespace

namespace frame {

QDialog* createPesquisaGlobal() {
    return create<lookup::TF_PesquisaGlobal>("F_PesquisaGlobal");
}

QDialog* createPesquisaGlobal2() {
    return create<lookup::TF_PesquisaGlobal2>("F_PesquisaGlobal2");
}

QDialog* createPesquisaGlobal5() {
    return create<lookup::TF_PesquisaGlobal5>("F_PesquisaGlobal5");
}

QDialog* createPesquisaGlobal5Report() {
    return create<lookup::TF_PesquisaGlobal5Report>("F_PesquisaGlobal5Report");
}

} // namespace frame
