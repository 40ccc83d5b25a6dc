// The viewer's page script's modules loaded under Node as the page joins
// them: each file run in turn in one context, where it finds the modules
// before it by name. Those that touch the page do so only when called.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

export function carica(...nomi) {
  const contesto = vm.createContext({});
  for (const nome of nomi) {
    const file = new URL(`../../../author/viewer/view_page/${nome}.js`, import.meta.url);
    vm.runInContext(readFileSync(file, 'utf8'), contesto, { filename: file.pathname });
  }
  return contesto;
}
