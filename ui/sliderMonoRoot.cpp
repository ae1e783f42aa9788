#include "ui/sliderMonoRoot.h"

// The marker has no behaviour; this file keeps the class's pair of files.
