// Derived scene components included in scenes: `@Type { @prop: .., field: .. }`
// sets the props of the type's scene and then patches the component; the
// scene may set fields of the component itself, which the patch overrides.

#[path = "common/derive_support.rs"]
mod derive_support;

use derive_support::own_template;
use velk::ecs::entity::Entity;
use velk::ecs::template::{EntityTemplate, FromTemplate, Template, TemplateContext};
use velk::ecs::world::World;
use velk::scene::{Scene, SceneComponentInfo, SceneFunction, SpawnScene};
use velk_scene_macros::{vsn, vsn_list, SceneComponent};

#[derive(Default)]
pub struct PanelProps {
    pub title: String,
    pub width: u32,
}

/// A panel: its scene writes the title from the props into the component's
/// template and adds a frame as wide as the props say. Its template holds
/// the owner as an entity template, so that a scene can name it.
#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene(PanelProps)]
#[require(Frame = Frame(1))]
pub struct Panel {
    pub title: String,
    pub selected: u32,
    pub owner: Entity,
}

impl Panel {
    fn scene(props: PanelProps) -> impl Scene {
        SceneFunction(move |context, scene| {
            scene.get_or_insert_from_template::<Panel>(context).title = props.title;
            scene.get_or_insert_from_template::<Frame>(context).0 = props.width;
        })
    }
}

#[derive(SceneComponent, Clone, Debug, Default, PartialEq)]
#[scene("ui/frame.vsn")]
pub struct Frame(pub u32);

#[derive(Clone, Default)]
pub struct PanelTemplate {
    pub title: String,
    pub selected: u32,
    pub owner: EntityTemplate,
}

impl FromTemplate for Panel {
    type Template = PanelTemplate;
}

impl Template for PanelTemplate {
    type Output = Panel;
    fn build(&self, context: &TemplateContext) -> Panel {
        Panel {
            title: self.title.clone(),
            selected: self.selected,
            owner: self.owner.build(context),
        }
    }
}

own_template!(Frame);

fn main() {
    let mut world = World::new();

    let e = world.spawn_scene(vsn! { @Panel { @title: "Main", @width: 30, selected: 2 } });
    assert_eq!(
        world.get::<Panel>(e),
        Some(&Panel { title: "Main".into(), selected: 2, owner: Entity::PLACEHOLDER })
    );
    assert_eq!(world.get::<Frame>(e), Some(&Frame(30)));
    assert_eq!(world.get::<SceneComponentInfo>(e), Some(&SceneComponentInfo::new::<Panel>(true)));

    // The patch runs after the scene, so a patched field wins over the
    // scene's; without fields, the scene alone with default props.
    let e = world.spawn_scene(vsn! { @Panel { @title: "scene", title: "patch" } });
    assert_eq!(world.get::<Panel>(e).map(|p| p.title.as_str()), Some("patch"));
    let e = world.spawn_scene(vsn! { @Panel });
    assert_eq!(world.get::<Panel>(e), Some(&Panel::default()));
    assert_eq!(world.get::<Frame>(e), Some(&Frame(0)));

    // In a list, with a patched field that names another entity of it.
    let list = world.spawn_scene_list(vsn_list! {
        #Owner
        @Frame
        --
        @Panel { @title: "Owned", owner: #Owner }
    });
    assert_eq!(world.get::<Frame>(list[0]), Some(&Frame(0)));
    assert_eq!(
        world.get::<Panel>(list[1]).map(|p| (p.title.as_str(), p.owner)),
        Some(("Owned", list[0]))
    );
    println!("scene includes: ok");
}
