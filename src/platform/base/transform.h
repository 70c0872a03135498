#pragma once
// The rest of glm the game uses, apart from the basics in math.h: matrix builders (translate, scale,
// look-at, projections), inverses, quaternion conversions and look rotations, slerp, and the
// component-wise common functions.

#include "platform/base/math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
