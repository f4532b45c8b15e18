// The `scene` attribute of derived types: which scene the type stands for
// and with which props, in every form; and what every derived scene adds:
// the type's template and its scene-component info.

#[path = "common/derive_support.rs"]
mod derive_support;

use std::any::TypeId;

use derive_support::own_template;
use velk::ecs::component::{Component, Mutable};
use velk::ecs::entity::Entity;
use velk::ecs::world::World;
use velk::scene::{
    template_value, ResolvedScene, Scene, SceneAsset, SceneComponent, SceneComponentInfo,
    SceneContext, SceneFunction, SpawnScene,
};
use velk_scene_macros::SceneComponent;

/// What a scene function left on the entity.
#[derive(Clone, Debug, Default, PartialEq)]
pub struct Made(pub String);

impl Component for Made {
    type Mutability = Mutable;
}

fn made(text: impl Into<String>) -> impl Scene {
    template_value(Made(text.into()))
}

#[derive(Default)]
pub struct Props {
    pub text: &'static str,
}

/// No attribute: the type's own `scene()`.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
pub struct Own(u32);

impl Own {
    fn scene() -> impl Scene {
        made("Own::scene")
    }
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene("ui/asset.vsn")]
pub struct Asset;

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(r"ui\raw.vsn")]
pub struct RawAsset;

/// A props type alone: the type's own `scene(props)`.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(Props)]
pub struct WithProps;

impl WithProps {
    fn scene(props: Props) -> impl Scene {
        made(format!("WithProps::scene {}", props.text))
    }
}

/// A function with props.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(scenes::titled(Props))]
pub struct Titled;

/// An associated function with props, the props type by its path.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(Self::build(crate::Props))]
pub struct Built;

impl Built {
    fn build(props: Props) -> impl Scene {
        made(format!("Built::build {}", props.text))
    }
}

/// A function without props, and an associated one.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(scenes::lobby)]
pub struct Lobby;

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(Self::make)]
pub struct Maker;

impl Maker {
    fn make() -> impl Scene {
        made("Maker::make")
    }
}

/// A path written like an enum variant is called as a function: here a
/// tuple variant without fields, which is a scene.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(Preset::Plain)]
pub struct Preset1;

pub enum Preset {
    Plain(),
}

impl Scene for Preset {
    fn build(self, context: &mut SceneContext, scene: &mut ResolvedScene) {
        made("Preset::Plain").build(context, scene)
    }
}

/// The last `scene` attribute counts.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene("never.vsn")]
#[scene(scenes::lobby)]
pub struct Last;

pub mod scenes {
    use super::*;

    pub fn titled(props: Props) -> impl Scene {
        made(format!("titled {}", props.text))
    }

    pub fn lobby() -> impl Scene {
        SceneFunction(|_, scene| scene.insert_template(template_value(Made("lobby".into()))))
    }
}

own_template!(Own, Asset, RawAsset, WithProps, Titled, Built, Lobby, Maker, Preset1, Last);

/// Spawns the type's scene with `props` and checks what every derived
/// scene adds; returns the entity.
fn spawn<T>(world: &mut World, props: T::Props) -> Entity
where
    T: SceneComponent + Component + Default + PartialEq + std::fmt::Debug,
{
    let entity = world.spawn_scene(T::scene(props));
    assert_eq!(world.get::<T>(entity), Some(&T::default()));
    assert_eq!(world.get::<SceneComponentInfo>(entity), Some(&SceneComponentInfo::new::<T>(true)));
    entity
}

fn made_by(world: &World, entity: Entity) -> Option<&str> {
    world.get::<Made>(entity).map(|m| m.0.as_str())
}

fn props_of<T: SceneComponent>() -> TypeId
where
    T::Props: 'static,
{
    TypeId::of::<T::Props>()
}

fn main() {
    let mut world = World::new();
    let text = "hi";

    let e = spawn::<Own>(&mut world, ());
    assert_eq!(made_by(&world, e), Some("Own::scene"));
    // The scene's parts first, then the template, then the info.
    assert_eq!(world.component_names(e), ["Made", "Own", "SceneComponentInfo"]);

    let e = spawn::<Asset>(&mut world, ());
    assert_eq!(world.get::<SceneAsset>(e), Some(&SceneAsset("ui/asset.vsn".into())));
    let e = spawn::<RawAsset>(&mut world, ());
    assert_eq!(world.get::<SceneAsset>(e), Some(&SceneAsset(r"ui\raw.vsn".into())));

    let e = spawn::<WithProps>(&mut world, Props { text });
    assert_eq!(made_by(&world, e), Some("WithProps::scene hi"));
    let e = spawn::<Titled>(&mut world, Props { text });
    assert_eq!(made_by(&world, e), Some("titled hi"));
    let e = spawn::<Built>(&mut world, Props { text });
    assert_eq!(made_by(&world, e), Some("Built::build hi"));
    let e = spawn::<Lobby>(&mut world, ());
    assert_eq!(made_by(&world, e), Some("lobby"));
    let e = spawn::<Maker>(&mut world, ());
    assert_eq!(made_by(&world, e), Some("Maker::make"));
    let e = spawn::<Preset1>(&mut world, ());
    assert_eq!(made_by(&world, e), Some("Preset::Plain"));
    let e = spawn::<Last>(&mut world, ());
    assert_eq!(made_by(&world, e), Some("lobby"));
    assert_eq!(world.get::<SceneAsset>(e), None);

    for props in [props_of::<Own>(), props_of::<Asset>(), props_of::<Lobby>(), props_of::<Maker>()]
    {
        assert_eq!(props, TypeId::of::<()>());
    }
    for props in [props_of::<WithProps>(), props_of::<Titled>(), props_of::<Built>()] {
        assert_eq!(props, TypeId::of::<Props>());
    }

    // Inserted on its own, the component still gets its info, marked as
    // not made by its scene.
    let e = world.spawn_empty();
    world.insert(e, Lobby);
    assert_eq!(world.get::<SceneComponentInfo>(e), Some(&SceneComponentInfo::new::<Lobby>(false)));
    assert_eq!(made_by(&world, e), None);
    println!("scene attribute: ok");
}
