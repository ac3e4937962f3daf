// A new modifier builds its parameter block from the description, so its constructor lives
// with the description rather than with the records.
#include "model/kelvane.h"
#include "params/param_description.h"

kelvane::kelvane() { ReplaceReference(0, CreateParameterBlock2(&KelvaneParamDescription(), this)); }
