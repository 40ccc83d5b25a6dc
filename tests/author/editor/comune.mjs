// What the editor tests share: their options, and the npm packages they
// need, whose absence skips a test (exit status 77) except in continuous
// integration, where it fails.

import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

// `--nome valore` pairs; every name in `richiesti` must be given.
export function opzioni(richiesti) {
  const valori = {};
  const argomenti = process.argv.slice(2);
  for (let i = 0; i + 1 < argomenti.length; i += 2) {
    valori[argomenti[i].replace(/^--/, '')] = argomenti[i + 1];
  }
  for (const nome of richiesti) {
    if (!valori[nome]) {
      console.error(`manca --${nome}`);
      process.exit(2);
    }
  }
  return valori;
}

// The packages, loaded; `prova` names the test in the messages.
export function pacchetti(prova, nomi) {
  try {
    return nomi.map((nome) => require(nome));
  } catch {
    const perche = `no ${nomi.join(' or ')} (npm ci in ${path.dirname(new URL(import.meta.url).pathname)})`;
    if (process.env.CI) {
      console.error(`${prova} cannot run in continuous integration: ${perche}`);
      process.exit(1);
    }
    console.log(`${prova} skipped: ${perche}`);
    process.exit(77);
  }
}

export { require };
