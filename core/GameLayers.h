#pragma once
// The game's named layers, read from the resource "Layers" ({"layers":[{"layer":8,"name":...}]})
// into the engine's layer table at start-up.

#include <string>
#include <vector>

struct LayerName {
    int layer = 0;
    std::string name;
};

struct LayerTable {
    std::vector<LayerName> layers;
};

class GameLayers {
public:
    /// Names the layers listed in the "Layers" resource; returns how many were named.
    static int Register();
};
