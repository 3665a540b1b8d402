// Placeholder report window: a plain window of the right class until the report brings its
// own.
#include "window_factory.h"

namespace {

class TF_RConferenciaAnaliticaEntradas : public QDialog {
    Q_OBJECT
public:
    TF_RConferenciaAnaliticaEntradas() {
        setWindowTitle(QStringLiteral("Conferência Analítica das Entradas"));
    }
};

} // namespace

namespace frame {

QDialog* createRConferenciaAnaliticaEntradas() {
    auto* window = new TF_RConferenciaAnaliticaEntradas;
    window->setObjectName(QStringLiteral("F_RConferenciaAnaliticaEntradas"));
    return window;
}

} // namespace frame

#include "window_factory_report.moc"
