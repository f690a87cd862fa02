#include "model.h"

Model& model = *new Model;
