#pragma once

#include "shared/text_input/text_editing_controller.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace quelta {

// A plain field's controller, made in QML; richer controllers are made in C++ and handed in.
struct TextEditingControllerForeign {
  Q_GADGET
  QML_FOREIGN(quelta::TextEditingController)
  QML_NAMED_ELEMENT(TextEditingController)
};

}  // namespace quelta
