#pragma once

// The framework's shell manager. The application creates one at start-up and uses none of its
// services, and this layer offers none.
class CShellManager {};
