/*
 * Holds the one settings object of the process, which configureLayer replaces whole, storing
 * schema names in upper case.
 */
#include "layer_settings.h"

namespace db {

namespace {

LayerSettings& current() {
    static LayerSettings settings;
    return settings;
}

} // namespace

void configureLayer(const LayerSettings& settings) {
    current() = settings;
    for (QString& schema : current().schemas)
        schema = schema.toUpper();
}

const LayerSettings& layerSettings() {
    return current();
}

} // namespace db
