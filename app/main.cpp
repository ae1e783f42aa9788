#include "Version.h"
#include <cstdio>
int main() { std::printf("knockabout %s\n", KNOCKABOUT_VERSION); }
