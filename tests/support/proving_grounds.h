#pragma once
// The grounds vehicles are tried on in tests, tools and benchmarks: flat, a slope, rolling hills.

namespace ridgeline {

class Engine;
class SceneObject;

// Grounds, tagged "Ground", with the instanced material "DirtGround (Instance)".
SceneObject* BuildFlatGround(Engine& engine, float size = 400.0f);
// A plane rising along +z at `degrees`, starting at the origin, with flat ground before it.
SceneObject* BuildSlope(Engine& engine, float degrees, float length = 200.0f);
// Rolling hills along +z (a heightfield), `length` long, 40 m wide, centred on x = 0.
SceneObject* BuildHills(Engine& engine, float length = 600.0f, float amplitude = 1.0f,
                        float wavelength = 30.0f);
// Height of BuildHills' surface at (x, z), for placing things on it.
float HillsHeight(float x, float z, float amplitude = 1.0f, float wavelength = 30.0f);

}  // namespace ridgeline
