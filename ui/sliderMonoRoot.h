#pragma once
// sliderMonoRoot: marks the root object of a sidebar bar; it has no behaviour of its own.

#include "platform/engine/Engine.h"

class sliderMonoRoot : public platform::Component {
    PLATFORM_COMPONENT(sliderMonoRoot)
};
