// The garage's showroom: a polished floor, white walls with light strips
// and tall windows, the vehicle's turntable with a lit ring at its foot,
// plants and stands in the corners; the camera that frames the vehicle and
// the key light over it.
#pragma once

namespace eng {
class GameObject;
}

namespace app {

// Builds the room under an object "Garage" and returns it; the camera
// (tagged "MainCamera") goes to `cameraOut`.
eng::GameObject* BuildShowroom(eng::GameObject** cameraOut);

}  // namespace app
