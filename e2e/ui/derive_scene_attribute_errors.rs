// Errors in the `scene` attribute: the whole output of the derive is the
// one error, and the last faulty attribute is not reached after the first.

use velk_scene_macros::SceneComponent;

#[derive(SceneComponent)]
#[scene]
struct NoArguments;

#[derive(SceneComponent)]
#[scene = "menu.vsn"]
struct EqualsArgument;

#[derive(SceneComponent)]
#[scene(1)]
struct NotAPath;

#[derive(SceneComponent)]
#[scene(Props(Other))]
struct PropsTypeWithGroup;

#[derive(SceneComponent)]
#[scene(make(Props Other))]
struct TwoPropsTypes;

#[derive(SceneComponent)]
#[scene(make, other)]
struct Leftover;

#[derive(SceneComponent)]
#[scene("first.vsn")]
#[scene("second.vsn" "third.vsn")]
struct ValidThenInvalid;

fn main() {}
